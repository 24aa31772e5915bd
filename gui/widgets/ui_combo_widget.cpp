/*
 * Builds the labelled row: a label and a combo box of fixed input width side by side, with the
 * whole row fixed at the field width. Without a label, the combo box sits alone in a margin-free
 * layout.
 */
#include "ui_combo_widget.h"

#include "ui_combo_box.h"
#include "ui_label.h"
#include "ui_metrics.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

ui_combo_widget_t::ui_combo_widget_t(const QString& label_text, QWidget* parent) : QFrame(parent)
{
    combo_box = new ui_combo_box_t(this);
    combo_box->setFixedWidth(k_ui_input_width);
    label = new ui_label_t(label_text, this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(combo_box);
    setFixedWidth(k_ui_field_width);
}

// No width is set here, so the parent's layout decides it.
ui_combo_widget_t::ui_combo_widget_t(QWidget* parent) : QFrame(parent)
{
    combo_box = new ui_combo_box_t(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(combo_box);
}
