#pragma once
#include <QtGui/QIcon>
#include <QtWidgets/QFrame>

class QHBoxLayout;
class ui_tab_strip_area_t;
class ui_push_button_t;

// The page tabs of the main window: tab buttons with their close buttons, then an add button.
// Tabs that do not fit scroll (the selected one is brought into view); they never widen the window.
// The selected tab carries the dynamic property "selected" = true, on which the sheet draws it.
// Indices outside the tabs are ignored by every operation.
class ui_tab_bar_t : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int tabSpacing READ get_tab_spacing WRITE set_tab_spacing)
public:
    explicit ui_tab_bar_t(QWidget* parent = nullptr);

    void add_tab(const QString& title, const QIcon& icon = QIcon());
    // A new tab button in place of the one at index, selected.
    void replace_tab(const QString& title, int index);
    // Leaves the selection alone while tabs remain; none is selected once the last one goes.
    void remove_tab(int index);
    // Selects the tab and reports it; nothing for an index out of range or already selected.
    void set_current_index(int index);
    int get_current_index() const { return current_index_; }

    int get_count() const;
    ui_push_button_t* get_tab_button(int index) const;
    int get_tab_index(QWidget* tab_button) const;
    ui_push_button_t* get_add_button() const { return add_button_; }
    ui_tab_strip_area_t* get_strip_area() const { return strip_area_; }

    int get_tab_spacing() const;
    void set_tab_spacing(int spacing);

signals:
    void sig_current_tab_changed(int index);
    void sig_tab_closed(int index);

private slots:
    void _on_tab_pressed();
    void _on_close_pressed();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    ui_push_button_t* _make_tab_button(const QString& title, const QIcon& icon);
    void _take_tab(int index);
    void _set_selected(int index, bool selected);

    int current_index_ = -1;
    ui_tab_strip_area_t* strip_area_ = nullptr;
    QHBoxLayout* tab_layout_ = nullptr;
    ui_push_button_t* add_button_ = nullptr;
};
