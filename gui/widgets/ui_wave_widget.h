#pragma once
#include <QtWidgets/QFrame>

class QTabWidget;

// The tab container of a page's preview views.
class ui_wave_widget_t : public QFrame {
    Q_OBJECT
public:
    explicit ui_wave_widget_t(QWidget* parent = nullptr);

    void add_tab(QWidget* widget, const QString& title);
    void remove_tab(int index);

    QTabWidget* get_tab_widget() const { return tab_widget_; }

private:
    QTabWidget* tab_widget_ = nullptr;
};
