/*
 * Builds a labelled integer row: a caption and a spin box over the full int range side by side,
 * with stretch factors 2 and 4, the spin box at input width and the row at field width.
 */
#include "ui_spin_widget.h"

#include "ui_label.h"
#include "ui_metrics.h"
#include "ui_spin_box.h"

#include <QtWidgets/QHBoxLayout>

#include <limits>

ui_spin_widget_t::ui_spin_widget_t(const QString& label_text, QWidget* parent) : QFrame(parent)
{
    spin_box = new ui_spin_box_t(this);
    spin_box->setFixedWidth(k_ui_input_width);
    spin_box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    label = new ui_label_t(label_text, this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(label, 2);
    layout->addWidget(spin_box, 4);
    setFixedWidth(k_ui_field_width);
}
