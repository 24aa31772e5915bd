/*
 * Builds the kit's combo box: a fixed control height, ui_wheel_guard_t installed, a styled item
 * delegate, and a drop-down list in a frameless, translucent popup that scrolls pixel by pixel and
 * by dragging. The destructor releases the drag gesture that the constructor grabbed on the list.
 * An item is disabled by clearing its flags in the model and greying its text.
 */
#include "ui_combo_box.h"

#include "ui_drag_scroll.h"
#include "ui_metrics.h"
#include "ui_wheel_guard.h"

#include <QtGui/QColor>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyledItemDelegate>

namespace {

// Where QStandardItemModel keeps an item's flags.
constexpr int k_item_flags_role = Qt::UserRole - 1;

} // namespace

ui_combo_box_t::ui_combo_box_t(QWidget* parent) : QComboBox(parent)
{
    setFixedHeight(k_ui_control_height);
    ui_wheel_guard_t::install(this);
    // A styled delegate lets the sheet's item rules (row height, selected colour) reach the list.
    setItemDelegate(new QStyledItemDelegate(this));

    QAbstractItemView* list = view();
    // False leaves the scroller's overshoot policy at its default.
    grab_drag_scrolling(list, false);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The view's window is the popup container that QComboBox shows, so the popup flags and the
    // translucent background are set on it.
    QWidget* popup = list->window();
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
}

// Ungrabs the gesture before QComboBox's destructor tears down the view.
ui_combo_box_t::~ui_combo_box_t()
{
    release_drag_scrolling(view());
}

void ui_combo_box_t::set_item_enabled(int index, bool enabled)
{
    if (index < 0 || index >= count())
        return;
    const QModelIndex item = model()->index(index, modelColumn(), rootModelIndex());
    // A flags value of 0 clears both ItemIsSelectable and ItemIsEnabled, so the item can be
    // neither chosen nor highlighted.
    const int flags = enabled ? int(Qt::ItemIsSelectable | Qt::ItemIsEnabled) : 0;
    model()->setData(item, flags, k_item_flags_role);
    setItemData(index, QColor(enabled ? "#f3f3f3" : "#787878"), Qt::ForegroundRole);
}
