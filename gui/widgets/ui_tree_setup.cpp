/*
 * Sets up the navigation tree without a frame, its header hidden and last column stretched.
 */
#include "ui_tree_setup.h"

#include <QtWidgets/QHeaderView>

ui_tree_setup_t::ui_tree_setup_t(QWidget* parent) : QTreeWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Sunken);
    header()->setVisible(false);
    header()->setStretchLastSection(true);
}
