/*
 * Sets up a table view with fixed row heights and drag and per-pixel scrolling, and gives it a
 * stretched header on request. Each mouse press emits the row under it, and a press on empty space
 * clears the selection while the current cell is restored.
 */
#include "ui_table_view.h"

#include "ui_drag_scroll.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>

ui_table_view_t::ui_table_view_t(QWidget* parent) : QTableView(parent)
{
    horizontalHeader()->setObjectName("Horizontal");
    verticalHeader()->setObjectName("Vertical");
    // Rows keep their height, and the user cannot resize them from the vertical header.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grab_drag_scrolling(this, true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

ui_table_view_t::~ui_table_view_t()
{
    release_drag_scrolling(this);
}

void ui_table_view_t::use_stretched_header()
{
    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    header->setFixedHeight(24);
    header->setMinimumSectionSize(68);
    header->setSectionResizeMode(QHeaderView::Stretch);
}

void ui_table_view_t::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // Emitted before the press is handled, with -1 when no cell is under the cursor.
    emit sig_click(index.row());
    if (!index.isValid()) {
        // Clears both the view's selection and its selection model, so no rows stay marked after a
        // press outside the cells.
        clearSelection();
        if (QItemSelectionModel* selection = selectionModel())
            selection->clear();
    }
    QAbstractItemView::mousePressEvent(event);
}

// A press outside the cells clears the current index; the previous cell is put back at once.
void ui_table_view_t::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.row() == -1)
        setCurrentIndex(previous);
    QTableView::currentChanged(current, previous);
}
