/*
 * Runs the shared edit-and-refresh loop of the setup trees. Every edit goes through apply_edit,
 * which drops it during a refresh or when there is no configuration, and otherwise runs it and
 * re-reads every row. Typed fields and spin boxes report through ui_field_edits_t, combo boxes
 * through activated, and refreshed marks the shown texts as the new baseline.
 */
#include "ui_setup_tree.h"

#include "ui_combo_box.h"
#include "ui_combo_widget.h"
#include "ui_field_edits.h"
#include "ui_line_edit.h"
#include "ui_line_widget.h"
#include "ui_spin_box.h"
#include "ui_spin_widget.h"

#include <cmath>

ui_setup_tree_t::ui_setup_tree_t(QWidget* parent)
    : ui_tree_parameter_t(parent), field_edits_(new ui_field_edits_t(this))
{
}

void ui_setup_tree_t::showEvent(QShowEvent* event)
{
    // Re-reading before the base class handles the show means the rows hold current values when
    // they appear.
    refresh_from_cfg();
    ui_tree_parameter_t::showEvent(event);
}

void ui_setup_tree_t::refreshed()
{
    field_edits_->remember_shown();
}

void ui_setup_tree_t::apply_edit(const std::function<void()>& edit)
{
    // Edits raised while a refresh is setting the rows, or with no configuration to write to, are
    // dropped.
    if (is_refreshing() || !has_cfg())
        return;
    edit();
    refresh_from_cfg();
}

void ui_setup_tree_t::connect_text(QLineEdit* field, const std::function<void()>& edit)
{
    field_edits_->add(field, [this, edit] { apply_edit(edit); });
}

void ui_setup_tree_t::connect_line(ui_line_widget_t* row, const std::function<void(double)>& setter)
{
    connect_text(row->line_edit, [row, setter] {
        const double value = row->line_edit->get_value();
        if (std::isfinite(value))
            setter(value);
    });
}

void ui_setup_tree_t::connect_spin(ui_spin_widget_t* row, const std::function<void(int)>& setter)
{
    field_edits_->add(row->spin_box,
                      [this, row, setter] { apply_edit([row, setter] { setter(row->spin_box->value()); }); });
}

void ui_setup_tree_t::connect_combo(ui_combo_widget_t* row, const std::function<void(int)>& on_index)
{
    connect(row->combo_box, QOverload<int>::of(&QComboBox::activated), this,
            [this, on_index](int index) { apply_edit([on_index, index] { on_index(index); }); });
}

ui_line_widget_t* ui_setup_tree_t::line_row(const QString& label, int value_type)
{
    auto* row = new ui_line_widget_t(label);
    // The value type decides the unit and multiplier letters the field shows and reads.
    row->line_edit->set_value_type(value_type);
    return row;
}

ui_line_widget_t* ui_setup_tree_t::read_only_row(const QString& label)
{
    auto* row = new ui_line_widget_t(label);
    row->line_edit->setReadOnly(true);
    return row;
}
