#pragma once
// Edits the IQ values that a resource block with an "IQ Values" payload places in its cells: one
// row per subcarrier and one column per symbol of the block, one complex value per cell. Values
// are typed, cleared, imported and exported on a working copy that only OK writes to the block.
#include "ui_ofdm_iq_values_model.h"

#include "engines/custom_ofdm/custom_ofdm_resource_group.h"
#include "gui/widgets/ui_dialog_base.h"

#include <QtCore/QVariant>

#include <complex>
#include <cstdint>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {
class cfg_custom_ofdm_t;
}
} // namespace dsq
class QAction;
class QToolBar;
class ui_push_button_t;
class ui_table_view_t;

class ui_ofdm_iq_values_dialog_t : public ui_dialog_base_t {
    Q_OBJECT
public:
    using cfg_t = dsq::custom_ofdm_mod::cfg_custom_ofdm_t;
    using values_t = ui_ofdm_iq_values_model_t::values_t;
    using cell_t = dsq::custom_ofdm_mod::custom_ofdm_resource_element_t;

    // block: the block's number, from 1.
    ui_ofdm_iq_values_dialog_t(cfg_t* cfg, int block, QWidget* parent = nullptr);

    // The value a typed text stands for; `previous` when a text without "i" is not a number.
    static std::complex<double> parse_complex_text(const QString& text, const std::complex<double>& previous);
    // One value per cell: the first `count` values, or the list repeated from its start; zeros for
    // an empty list.
    static values_t fit_values(const values_t& values, std::size_t count);
    // Rows are the distinct subcarriers in order of first appearance, columns the distinct
    // symbols; each value sits in the cell of its own (symbol, subcarrier).
    static ui_ofdm_iq_values_model_t::layout_t build_layout(const std::vector<cell_t>& cells);
    // "re,im,re,im,..." in the general format with six significant digits.
    static QString export_text(const values_t& values);
    // Pairs of numbers separated by commas (a last unpaired number is ignored); false, leaving
    // `values` unchanged, for fewer than two numbers or any that does not convert to a finite one.
    static bool parse_import_text(const QString& text, values_t& values);

    void update_table();
    const values_t& get_values() const { return values_; }
    ui_table_view_t* get_table() const { return table_; }
    ui_ofdm_iq_values_model_t* get_model() const { return model_; }
    QAction* get_tool(const QString& text) const;
    ui_push_button_t* get_ok_button() const { return ok_button_; }
    ui_push_button_t* get_cancel_button() const { return cancel_button_; }

public slots:
    void _on_ok_clicked();
    void _on_table_item_modified(uint32_t row, uint32_t column, const QVariant& data);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load_block();
    void _init_table();
    void _init_tools();
    void import_file();
    void export_file();
    void clear_values();

    cfg_t* cfg_;
    int block_;
    values_t values_;
    ui_ofdm_iq_values_model_t* model_ = nullptr;
    ui_table_view_t* table_ = nullptr;
    QToolBar* tool_bar_ = nullptr;
    ui_push_button_t* ok_button_ = nullptr;
    ui_push_button_t* cancel_button_ = nullptr;
};
