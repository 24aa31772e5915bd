#pragma once
// What the setup trees of the pages share: the refresh on every show and after every edit, no
// edit while a refresh runs or without a configuration, and the wiring of value rows whose edit
// makes one configuration call. ui_cfg_setup_tree_t adds the configuration itself.
#include "ui_tree_parameter.h"

#include <functional>

class QLineEdit;
class ui_combo_widget_t;
class ui_field_edits_t;
class ui_line_widget_t;
class ui_spin_widget_t;

class ui_setup_tree_t : public ui_tree_parameter_t {
    Q_OBJECT
public:
    explicit ui_setup_tree_t(QWidget* parent = nullptr);

    // Re-reads every row and which rows apply.
    virtual void refresh_from_cfg() = 0;

protected:
    void showEvent(QShowEvent* event) override;
    // The value fields hold what the configuration holds: only a change of theirs is an edit.
    void refreshed() override;
    virtual bool has_cfg() const = 0;

    // Runs one edit and redraws, unless a refresh is running or there is no configuration.
    void apply_edit(const std::function<void()>& edit);
    // The typed text of a field: edit runs (through apply_edit) once per edit the user made, not
    // at every editingFinished (see ui_field_edits_t).
    void connect_text(QLineEdit* field, const std::function<void()>& edit);
    // The typed number of an edit (as connect_text); "nan" or an overflow is refused like text
    // without a number.
    void connect_line(ui_line_widget_t* row, const std::function<void(double)>& setter);
    // The spin box's value of an edit, once it is finished (arrow steps write nothing before).
    void connect_spin(ui_spin_widget_t* row, const std::function<void(int)>& setter);
    // The chosen position on activated, which a refresh never emits.
    void connect_combo(ui_combo_widget_t* row, const std::function<void(int)>& on_index);

    static ui_line_widget_t* line_row(const QString& label, int value_type);
    static ui_line_widget_t* read_only_row(const QString& label);

private:
    ui_field_edits_t* field_edits_ = nullptr;
};
