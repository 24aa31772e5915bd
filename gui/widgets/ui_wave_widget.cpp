/*
 * Fills the frame edge to edge with a tab widget whose tabs sit on top; add_tab and remove_tab
 * pass straight to it.
 */
#include "ui_wave_widget.h"

#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

ui_wave_widget_t::ui_wave_widget_t(QWidget* parent) : QFrame(parent)
{
    tab_widget_ = new QTabWidget(this);
    tab_widget_->setTabPosition(QTabWidget::North);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab_widget_);
}

void ui_wave_widget_t::add_tab(QWidget* widget, const QString& title)
{
    tab_widget_->addTab(widget, title);
}

void ui_wave_widget_t::remove_tab(int index)
{
    // Qt's removeTab leaves the page widget alive, so the caller still owns it.
    tab_widget_->removeTab(index);
}
