/*
 * Builds a collapsible node: a title button over an indented content widget, and, when the node
 * owns its grid, fills that grid cell by cell and wires up sub-group buttons. cell_count_ is one
 * running cursor shared by add_item and add_sub_item, so rows come out in call order. Open state
 * lives in each button's "open" property, which toggle_open flips and set_sub_item_visible reads.
 * A sub-group's members are tied to their button only by window title and by sitting after it in
 * the grid.
 */
#include "ui_tree_item.h"

#include "ui_combo_widget.h"
#include "ui_grid_layout.h"
#include "ui_label.h"
#include "ui_line_widget.h"
#include "ui_push_button.h"
#include "ui_spin_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

const char* const k_open_icon = ":/image/widget/tree_view/tree_open_16.png";
const char* const k_close_icon = ":/image/widget/tree_view/tree_close_16.png";
const char* const k_open_property = "open";
constexpr int k_member_indent = 20;

// Flips the button's "open" state and its icon; returns the new state.
bool toggle_open(QPushButton* button)
{
    // A button with no "open" property reads as false, so its first toggle opens it; the tree
    // button starts true, so its first press closes.
    const bool open = !button->property(k_open_property).toBool();
    button->setProperty(k_open_property, open);
    button->setIcon(QIcon(open ? k_open_icon : k_close_icon));
    return open;
}

// Members of a sub-group line up under its button's text.
void indent_caption(QWidget* widget)
{
    ui_label_t* caption = nullptr;
    // The row types keep their caption in a label member and a bare ui_label_t is its own caption;
    // any other widget gets no indent.
    if (auto* row = qobject_cast<ui_line_widget_t*>(widget))
        caption = row->label;
    else if (auto* row = qobject_cast<ui_spin_widget_t*>(widget))
        caption = row->label;
    else if (auto* row = qobject_cast<ui_combo_widget_t*>(widget))
        caption = row->label;
    else
        caption = qobject_cast<ui_label_t*>(widget);
    if (caption)
        caption->setIndent(k_member_indent);
}

} // namespace

ui_tree_item_t::ui_tree_item_t(const QString& title)
{
    content_ = new QWidget;
    grid_ = new ui_grid_layout_t(content_);
    _build(title);
}

ui_tree_item_t::ui_tree_item_t(const QString& title, QWidget* content)
{
    // This node has no grid, so add_item, add_sub_item and set_sub_item_visible return at once for
    // it; a null content gets an empty widget, so the toggle still has something to show and hide.
    content_ = content ? content : new QWidget;
    _build(title);
}

void ui_tree_item_t::_build(const QString& title)
{
    tree_button_ = new ui_push_button_t(QIcon(k_open_icon), title, this);
    tree_button_->setObjectName("TreeButton");
    tree_button_->setProperty(k_open_property, true);
    // Reacts on pressed, before release, while sub-group buttons react on clicked.
    connect(tree_button_, &QPushButton::pressed, this, &ui_tree_item_t::_on_tab_pressed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(tree_button_, 0, Qt::AlignLeft);
    auto* indent = new QHBoxLayout;
    indent->setContentsMargins(20, 0, 0, 0);
    indent->addWidget(content_);
    layout->addLayout(indent);
}

QString ui_tree_item_t::get_title() const
{
    return tree_button_->text();
}

void ui_tree_item_t::set_title(const QString& title)
{
    tree_button_->setText(title);
}

void ui_tree_item_t::_place(QWidget* widget, int cell)
{
    // Cell 5, for example, goes to row 2, column 1.
    grid_->add_widget(widget, cell / 2, cell % 2, Qt::AlignLeft);
}

void ui_tree_item_t::add_item(QWidget* widget)
{
    if (!grid_)
        return;
    // A null widget keeps its cell empty, so a row can leave its left or right side blank.
    if (widget)
        _place(widget, cell_count_);
    // Counting a null too keeps the cursor moving, so the next widget lands in the following cell.
    ++cell_count_;
}

void ui_tree_item_t::add_sub_item(const QString& sub_title, const QList<QWidget*>& widgets)
{
    if (!grid_)
        return;
    auto* button = new ui_push_button_t(QIcon(k_close_icon), sub_title, this);
    button->setWindowTitle(sub_title);
    button->setObjectName("SubItemButton");
    button->setProperty(k_open_property, false);

    // Rounds an odd cursor up to a row start: with cell_count_ 3 the button takes cell 4 (row 2,
    // column 0) and the cursor moves to 6, leaving cell 3 and the button's right cell 5 empty.
    cell_count_ += cell_count_ % 2;
    _place(button, cell_count_);
    cell_count_ += 2;

    // QPointer lets the lambda skip members deleted after this call instead of touching freed
    // widgets.
    QList<QPointer<QWidget>> members;
    for (QWidget* widget : widgets) {
        if (!widget)
            continue;
        widget->hide();
        // The window title is how set_sub_item_visible finds this member later.
        widget->setWindowTitle(sub_title);
        indent_caption(widget);
        _place(widget, cell_count_++);
        members.append(widget);
    }
    // Members at cells 6, 7 and 8 leave the cursor at 9, which rounds to 10, so whatever follows
    // starts a fresh row.
    cell_count_ += cell_count_ % 2;

    // The lambda holds copies of the button pointer and the member list; Qt drops the connection
    // when the button or this node is destroyed.
    connect(button, &QPushButton::clicked, this, [button, members] {
        const bool open = toggle_open(button);
        for (const QPointer<QWidget>& member : members)
            if (member)
                member->setVisible(open);
    });
}

void ui_tree_item_t::set_sub_item_visible(const QString& sub_title, bool visible)
{
    if (!grid_)
        return;
    int index = 0;
    QPushButton* button = nullptr;
    // The increment runs once more after the match, so index ends just past the button and the
    // second loop looks only at cells after it.
    for (; index < grid_->count() && !button; ++index) {
        auto* candidate = qobject_cast<ui_push_button_t*>(grid_->itemAt(index)->widget());
        if (candidate && candidate->windowTitle() == sub_title)
            button = candidate;
    }
    if (!button)
        return;
    button->setVisible(visible);
    // A closed group keeps its members hidden even while its button is shown.
    const bool members_visible = visible && button->property(k_open_property).toBool();
    for (; index < grid_->count(); ++index) {
        QWidget* member = grid_->itemAt(index)->widget();
        if (member && member->windowTitle() == sub_title)
            member->setVisible(members_visible);
    }
}

void ui_tree_item_t::_on_tab_pressed()
{
    content_->setVisible(toggle_open(tree_button_));
}
