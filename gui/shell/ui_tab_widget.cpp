#include "ui_tab_widget.h"

#include "ui_tab_bar.h"

#include "gui/widgets/ui_push_button.h"

#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

ui_tab_widget_t::ui_tab_widget_t(QWidget* parent) : QFrame(parent)
{
    tab_bar_ = new ui_tab_bar_t(this);
    page_area_ = new QFrame(this);
    page_area_->setObjectName("Body");
    page_area_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stack_ = new QStackedLayout(page_area_);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab_bar_, 7);
    layout->addWidget(page_area_, 93);

    connect(tab_bar_, &ui_tab_bar_t::sig_current_tab_changed, this, [this] {
        const int index = tab_bar_->get_current_index();
        get_page(index); // a deferred tab's page is built before it shows
        stack_->setCurrentIndex(index);
    });
    connect(tab_bar_, &ui_tab_bar_t::sig_tab_closed, this, &ui_tab_widget_t::remove_page);
    connect(tab_bar_->get_add_button(), &QPushButton::clicked, this, &ui_tab_widget_t::sig_add_home);
}

void ui_tab_widget_t::add_page(QWidget* page, const QString& title, const QIcon& icon)
{
    if (!page)
        return;
    stack_->addWidget(page);
    tab_bar_->add_tab(title, icon);
}

QWidget* ui_tab_widget_t::add_deferred_page(std::function<QWidget*()> build, const QString& title)
{
    auto* stand_in = new QWidget;
    stand_in->setAttribute(Qt::WA_DeleteOnClose);
    add_page(stand_in, title);
    // Known as deferred only now: the selection of the new tab does not build it.
    deferred_.emplace(stand_in, std::move(build));
    return stand_in;
}

QWidget* ui_tab_widget_t::get_page(int index)
{
    QWidget* stand_in = get_widget(index);
    const auto found = deferred_.find(stand_in);
    if (found == deferred_.end())
        return stand_in; // no stand-in: the tab's page itself, or null
    const std::function<QWidget*()> build = std::move(found->second);
    deferred_.erase(found);
    QWidget* page = build();
    if (!page)
        return stand_in;
    stack_->insertWidget(index, page);
    // The page takes over before the stand-in goes: removing the shown widget would show another
    // page for a moment, and a page first shown starts its work.
    if (stack_->currentWidget() == stand_in)
        stack_->setCurrentWidget(page);
    stack_->removeWidget(stand_in);
    delete stand_in;
    return page;
}

void ui_tab_widget_t::replace_current_page(QWidget* page, const QString& title)
{
    if (!page)
        return;
    const int index = stack_->currentIndex();
    if (index < 0) {
        add_page(page, title);
        return;
    }
    remove_page(index);
    stack_->insertWidget(index, page);
    tab_bar_->replace_tab(title, index);
}

void ui_tab_widget_t::remove_page(int index)
{
    QWidget* page = get_widget(index);
    if (!page)
        return;
    deferred_.erase(page); // a page never built is never built now
    page->close();
    stack_->removeWidget(page);
}

void ui_tab_widget_t::remove_all_pages()
{
    for (int i = stack_->count() - 1; i >= 0; --i) {
        remove_page(i);
        tab_bar_->remove_tab(i);
    }
}

void ui_tab_widget_t::set_current_index(int index)
{
    tab_bar_->set_current_index(index);
}

int ui_tab_widget_t::get_current_index() const
{
    return tab_bar_->get_current_index();
}

int ui_tab_widget_t::get_count() const
{
    return stack_->count();
}

QWidget* ui_tab_widget_t::get_widget(int index) const
{
    return index >= 0 && index < stack_->count() ? stack_->widget(index) : nullptr;
}

bool ui_tab_widget_t::is_deferred(int index) const
{
    return deferred_.count(get_widget(index)) > 0; // no tab (null) is no stand-in
}
