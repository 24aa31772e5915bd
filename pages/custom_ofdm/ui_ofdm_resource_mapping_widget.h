#pragma once
// The editor of the frame's resource blocks: one table row per block, the current block's fields
// in a panel below, and tools to add, remove, copy and reorder blocks. Every edit makes one call
// on the resource manager facet; the widget then redraws from the configuration and emits
// sig_update_resource_mapping_view(), which the page turns into new resource pictures.
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

namespace dsq {
namespace custom_ofdm_mod {
class cfg_custom_ofdm_t;
}
} // namespace dsq
class QAction;
class QStandardItemModel;
class QToolBar;
class QToolButton;
class ui_combo_widget_t;
class ui_field_edits_t;
class ui_line_widget_t;
class ui_table_view_t;
class ui_tree_parameter_t;

class ui_ofdm_resource_mapping_widget_t : public QWidget {
    Q_OBJECT
public:
    using cfg_t = dsq::custom_ofdm_mod::cfg_custom_ofdm_t;

    // The parent is the page: its slots update_resource_mapping() and update_resource_modulation()
    // follow every refresh. Reads nothing from cfg until the first refresh.
    ui_ofdm_resource_mapping_widget_t(cfg_t* cfg, QWidget* parent = nullptr);

    // Edits cfg from now on (not owned) and shows it.
    void set_cfg(cfg_t* cfg);
    // The table, then the block panel, then sig_update_resource_mapping_view().
    void refresh_from_cfg();
    void update_table();
    void update_block_panel();

    // The block's IQ values over its cells ("re,im,..." with two significant digits), the values
    // repeated or cut to the cell count; built only up to its first max_chars + 1 characters, which
    // is all a shortened text shows. Empty without values or cells.
    QString get_block_iq_values_text(int block, int max_chars = 1 << 30) const;
    // The IQ values text cut after `limit` characters, then "...[<numbers> number Array]".
    QString shortened_iq_values_text(int block, int limit) const;
    // The table's "Payload / IQ Values" cell of the block.
    QString payload_cell_text(int block) const;

    int get_current_block() const { return current_block_; }
    ui_table_view_t* get_table() const { return table_; }
    QStandardItemModel* get_model() const { return model_; }
    ui_tree_parameter_t* get_block_panel() const { return panel_; }
    QToolBar* get_tool_bar() const { return tool_bar_; }
    QToolButton* get_add_button() const { return add_button_; }
    QAction* get_tool(const QString& text) const;
    // The panel row with this label, null for none.
    QWidget* get_field(const QString& label) const { return fields_.value(label); }

signals:
    void sig_update_resource_mapping_view();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _build_table();
    void _build_tool_bar();
    void _build_block_panel();
    void _connect_fields();
    void _fill_row(int row);
    void _fill_panel_values();
    // Runs one edit of the current block and redraws; nothing while a refresh runs or without a
    // configuration.
    void _edit(const std::function<void()>& edit);
    void _on_payload_chosen(int key);
    void _open_iq_values();

    cfg_t* cfg_;
    int current_block_ = 1;
    bool refreshing_ = false;
    // The panel's typed fields: each edit of the user commits once.
    ui_field_edits_t* field_edits_ = nullptr;

    QMap<bool, QString> switch_texts_;
    QMap<int, QString> mapping_order_texts_;
    QMap<int, QString> block_type_texts_;
    QMap<int, QString> payload_type_texts_;
    QMap<int, QString> modulation_texts_;
    QMap<int, QString> bit_pattern_texts_;

    QToolBar* tool_bar_ = nullptr;
    QToolButton* add_button_ = nullptr;
    QAction* remove_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* up_ = nullptr;
    QAction* down_ = nullptr;
    ui_table_view_t* table_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    ui_tree_parameter_t* panel_ = nullptr;
    QMap<QString, QWidget*> fields_;
    ui_line_widget_t* name_ = nullptr;
    ui_combo_widget_t* enabled_ = nullptr;
    ui_line_widget_t* symbol_index_ = nullptr;
    ui_line_widget_t* subcarrier_index_ = nullptr;
    ui_combo_widget_t* mapping_order_ = nullptr;
    ui_combo_widget_t* block_type_ = nullptr;
    ui_line_widget_t* boost_level_ = nullptr;
    ui_combo_widget_t* dft_spread_ = nullptr;
    ui_combo_widget_t* data_mode_ = nullptr;
    ui_combo_widget_t* payload_ = nullptr;
    ui_combo_widget_t* modulation_ = nullptr;
    ui_line_widget_t* rotation_ = nullptr;
    ui_line_widget_t* iq_values_ = nullptr;
};
