/*
 * Builds the main window's tab row: fixed-width tab buttons in a scrolling strip, then an add
 * button and a stretch. A tab's index is its position in tab_layout_, and current_index_ holds the
 * selected one, or -1 when none is selected. Selection goes through set_current_index, which
 * clears the old button's "selected" property, sets the new one's, scrolls it into view and emits
 * sig_current_tab_changed. Pressing a tab selects it. Pressing its close button removes the tab,
 * emits sig_tab_closed, then selects a neighbour, or clicks the add button when no tab remains.
 */
#include "ui_tab_bar.h"

#include "ui_tab_strip_area.h"

#include "gui/widgets/ui_push_button.h"

#include <QtCore/QVariant>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStyle>

namespace {

// The strip area gets 2 px less than this, matching the layout's 2 px bottom margin.
constexpr int k_bar_height = 40;
// Also the strip area's minimum width, so at least one whole tab shows.
constexpr int k_tab_width = 180;
const char* const k_selected_property = "selected";

} // namespace

ui_tab_bar_t::ui_tab_bar_t(QWidget* parent) : QFrame(parent)
{
    add_button_ = new ui_push_button_t(this);
    // Same object name as the tabs' close buttons, so sheet rules keyed on that name apply to
    // both.
    add_button_->setObjectName("CloseButton");
    add_button_->setIcon(QIcon(":/image/add_tab.png"));
    add_button_->setIconSize(QSize(8, 8));
    add_button_->setFixedSize(20, 20);
    // The sheet keeps its minimum at 20 px by this: "+" must not be what gives way to many tabs.
    add_button_->setProperty("addTab", true);

    // Tabs that do not fit scroll in their strip: at least one shows, "+" stays beside them.
    strip_area_ = new ui_tab_strip_area_t(k_tab_width, k_bar_height - 2, this);
    // Parentless until setWidget, which gives the scroll area ownership.
    auto* strip = new QWidget;
    tab_layout_ = new QHBoxLayout(strip);
    tab_layout_->setSpacing(1);
    tab_layout_->setContentsMargins(0, 0, 0, 0);
    tab_layout_->setAlignment(Qt::AlignLeft);
    strip_area_->setWidget(strip);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->addWidget(strip_area_, 0);
    layout->addWidget(add_button_, 0, Qt::AlignLeft);
    // Only the stretch takes extra width, so tabs and "+" stay packed to the left.
    layout->addStretch(5);
    setFixedHeight(k_bar_height);
}

int ui_tab_bar_t::get_count() const
{
    // Only tab buttons are added to tab_layout_, so its item count is the tab count.
    return tab_layout_->count();
}

ui_push_button_t* ui_tab_bar_t::get_tab_button(int index) const
{
    if (index < 0 || index >= tab_layout_->count())
        return nullptr;
    return qobject_cast<ui_push_button_t*>(tab_layout_->itemAt(index)->widget());
}

int ui_tab_bar_t::get_tab_index(QWidget* tab_button) const
{
    // indexOf gives -1 for a widget that is not in the layout.
    return tab_button ? tab_layout_->indexOf(tab_button) : -1;
}

int ui_tab_bar_t::get_tab_spacing() const
{
    return tab_layout_->spacing();
}

void ui_tab_bar_t::set_tab_spacing(int spacing)
{
    tab_layout_->setSpacing(spacing);
}

ui_push_button_t* ui_tab_bar_t::_make_tab_button(const QString& title, const QIcon& icon)
{
    auto* tab = new ui_push_button_t(title, strip_area_->widget());
    tab->setIcon(icon);
    tab->setIconSize(QSize(25, 25));
    // close() in _take_tab then deletes the button, while its layout slot is removed at once.
    tab->setAttribute(Qt::WA_DeleteOnClose);
    tab->setObjectName("TabButton");
    tab->setProperty(k_selected_property, false);
    tab->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    // A child of the tab, so _on_close_pressed finds the tab as its parentWidget.
    auto* close = new ui_push_button_t(tab);
    close->setObjectName("CloseButton");
    close->setFixedSize(15, 15);
    close->setIcon(QIcon(":/image/widget/dialog/close_white.svg"));
    auto* layout = new QHBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(close, 1, Qt::AlignRight);

    connect(tab, &QPushButton::pressed, this, &ui_tab_bar_t::_on_tab_pressed);
    connect(close, &QPushButton::pressed, this, &ui_tab_bar_t::_on_close_pressed);
    return tab;
}

// Sets the property and polishes the button again, so that the sheet's selectors on it apply.
void ui_tab_bar_t::_set_selected(int index, bool selected)
{
    ui_push_button_t* tab = get_tab_button(index);
    // current_index_ may be -1, and then nothing changes.
    if (!tab)
        return;
    tab->setProperty(k_selected_property, selected);
    tab->style()->unpolish(tab);
    tab->style()->polish(tab);
    tab->update();
}

void ui_tab_bar_t::add_tab(const QString& title, const QIcon& icon)
{
    ui_push_button_t* tab = _make_tab_button(title, icon);
    tab->raise();
    tab_layout_->addWidget(tab);
    tab->setFixedWidth(k_tab_width);
    // The new index is one past any earlier tab, so it always differs from current_index_: the new
    // tab is always selected and reported.
    set_current_index(tab_layout_->count() - 1);
    update();
}

void ui_tab_bar_t::_take_tab(int index)
{
    ui_push_button_t* tab = get_tab_button(index);
    if (!tab)
        return;
    tab->close();
    // Removing the item now shifts the later tabs' indices immediately, before the button itself
    // is deleted.
    tab_layout_->removeWidget(tab);
    strip_area_->fit();
}

void ui_tab_bar_t::replace_tab(const QString& title, int index)
{
    if (index < 0 || index >= tab_layout_->count())
        return;
    // Only the new button may be drawn selected.
    if (current_index_ != index)
        _set_selected(current_index_, false);
    _take_tab(index);
    ui_push_button_t* tab = _make_tab_button(title, QIcon());
    tab_layout_->insertWidget(index, tab);
    current_index_ = index;
    _set_selected(index, true);
    strip_area_->keep_in_view(tab_layout_->itemAt(index)->widget());
    emit sig_current_tab_changed(index);
}

void ui_tab_bar_t::remove_tab(int index)
{
    if (index < 0 || index >= tab_layout_->count())
        return;
    _take_tab(index);
    if (tab_layout_->count() == 0)
        current_index_ = -1;
}

void ui_tab_bar_t::set_current_index(int index)
{
    // An index that is out of range or already selected returns here with no signal.
    if (index < 0 || index >= tab_layout_->count() || index == current_index_)
        return;
    _set_selected(current_index_, false);
    current_index_ = index;
    _set_selected(index, true);
    strip_area_->keep_in_view(tab_layout_->itemAt(index)->widget());
    emit sig_current_tab_changed(index);
}

void ui_tab_bar_t::_on_tab_pressed()
{
    // sender() is the pressed tab button itself.
    set_current_index(get_tab_index(qobject_cast<QWidget*>(sender())));
}

// The tab before the closed one is selected; closing the selected first tab selects the new first
// tab. Closing the last tab asks for a Home tab through the add button.
void ui_tab_bar_t::_on_close_pressed()
{
    auto* close = qobject_cast<QWidget*>(sender());
    const int index = close ? get_tab_index(close->parentWidget()) : -1;
    if (index < 0)
        return;
    const int previous = current_index_;
    _take_tab(index);
    // Emitted after the tab is taken, so the bar's indices have already shifted when receivers see
    // it.
    emit sig_tab_closed(index);
    if (tab_layout_->count() == 0) {
        current_index_ = -1;
        // Clicking emits clicked, which the tab widget forwards as sig_add_home.
        add_button_->click();
        return;
    }
    if (index == previous) {
        // The selected button is gone: nothing is drawn selected until the next one is chosen.
        current_index_ = -1;
        // Cleared first so the early return on an unchanged index cannot skip this. For example,
        // closing the selected tab 2 selects 1, and closing the selected tab 0 selects the new tab
        // 0.
        set_current_index(qMax(previous - 1, 0));
    } else {
        set_current_index(previous - 1);
    }
}

void ui_tab_bar_t::wheelEvent(QWheelEvent* event)
{
    // A negative y delta (wheel down) moves right. Past either end the index is out of range and
    // ignored, so the selection does not wrap.
    set_current_index(event->angleDelta().y() < 0 ? current_index_ + 1 : current_index_ - 1);
}
