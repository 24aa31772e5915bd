#pragma once
#include <QtGui/QIcon>
#include <QtWidgets/QFrame>

#include <functional>
#include <map>

class QStackedLayout;
class ui_tab_bar_t;

// The tab bar over a stack of pages: tab i and page i always belong together, and the stack
// shows the selected tab's page. A tab may have its page built only when it is first needed.
class ui_tab_widget_t : public QFrame {
    Q_OBJECT
public:
    explicit ui_tab_widget_t(QWidget* parent = nullptr);

    // Appends the page with a new tab and selects it.
    void add_page(QWidget* page, const QString& title, const QIcon& icon = QIcon());
    // Appends a tab (selected like add_page) whose page `build` makes when the tab is first
    // selected or its page is asked for: many tabs then open for the price of one page. Returns
    // the stand-in that holds the tab's place until then.
    QWidget* add_deferred_page(std::function<QWidget*()> build, const QString& title);
    // Puts the page in place of the current one, in the same tab, retitled and without icon. With
    // no page at all the page is added as a new tab instead.
    void replace_current_page(QWidget* page, const QString& title);
    // Closes the page (one with Qt::WA_DeleteOnClose is destroyed) and takes it out of the stack;
    // the tab is the caller's to remove.
    void remove_page(int index);
    void remove_all_pages();

    void set_current_index(int index);
    int get_current_index() const;
    int get_count() const;
    // The page of tab index (null outside the tabs), built first in place of its stand-in when it
    // was deferred.
    QWidget* get_page(int index);
    // What tab index holds now, without building it: its page, or the stand-in of a deferred tab.
    QWidget* get_widget(int index) const;
    // Whether tab index still waits for its page to be built.
    bool is_deferred(int index) const;
    ui_tab_bar_t* get_tab_bar() const { return tab_bar_; }
    QStackedLayout* get_stack() const { return stack_; }

signals:
    void sig_add_home();

private:
    ui_tab_bar_t* tab_bar_ = nullptr;
    QFrame* page_area_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    // The stand-in of each deferred tab and how to build its page.
    std::map<QWidget*, std::function<QWidget*()>> deferred_;
};
