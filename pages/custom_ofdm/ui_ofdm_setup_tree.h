#pragma once
// What the two setup trees of the custom OFDM page share: the configuration they edit (not
// owned), the refresh on every show and after every edit, and the wiring of value rows whose
// edit makes one configuration call.
#include "gui/widgets/ui_tree_parameter.h"

#include <functional>

namespace dsq {
namespace custom_ofdm_mod {
class cfg_custom_ofdm_t;
}
} // namespace dsq
class ui_combo_widget_t;
class ui_line_widget_t;
class ui_spin_widget_t;

class ui_ofdm_setup_tree_t : public ui_tree_parameter_t {
    Q_OBJECT
public:
    using cfg_t = dsq::custom_ofdm_mod::cfg_custom_ofdm_t;

    // Reads nothing from cfg until the first refresh.
    ui_ofdm_setup_tree_t(cfg_t* cfg, QWidget* parent);

    // Edits cfg from now on (not owned) and shows it.
    void set_cfg(cfg_t* cfg);
    // Re-reads every row and which rows apply.
    virtual void refresh_from_cfg() = 0;

protected:
    void showEvent(QShowEvent* event) override;

    // Runs one edit and redraws, unless a refresh is running or there is no configuration.
    void apply_edit(const std::function<void()>& edit);
    // The typed number on editingFinished; "nan" or an overflow is refused like text without a
    // number.
    void connect_line(ui_line_widget_t* row, const std::function<void(double)>& setter);
    // The spin box's value on editingFinished (arrow steps write nothing before that).
    void connect_spin(ui_spin_widget_t* row, const std::function<void(int)>& setter);
    // The chosen position on activated, which a refresh never emits.
    void connect_combo(ui_combo_widget_t* row, const std::function<void(int)>& on_index);

    static ui_line_widget_t* line_row(const QString& label, int value_type);
    static ui_line_widget_t* read_only_row(const QString& label);

    cfg_t* cfg_;
};
