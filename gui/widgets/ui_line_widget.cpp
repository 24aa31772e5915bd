/*
 * Builds a labelled value row: a left-aligned caption followed by a numeric line edit of the
 * shared input width, placed side by side with no margins, with the whole row held at field width.
 */
#include "ui_line_widget.h"

#include "ui_label.h"
#include "ui_line_edit.h"
#include "ui_metrics.h"

#include <QtWidgets/QHBoxLayout>

ui_line_widget_t::ui_line_widget_t(const QString& label_text, QWidget* parent) : QFrame(parent)
{
    line_edit = new ui_line_edit_t(this);
    line_edit->setFixedWidth(k_ui_input_width);
    label = new ui_label_t(label_text, this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(label);
    layout->addWidget(line_edit);
    setFixedWidth(k_ui_field_width);
}
