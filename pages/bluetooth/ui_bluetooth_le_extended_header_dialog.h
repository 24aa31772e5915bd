#pragma once
// "Extended Header": the optional fields of the current extended advertising PDU of an LE
// configuration (which fields are present and their contents) and the ACAD payload. Every finished
// edit is written to the configuration at once and the dialog shows what it stored; OK keeps the
// edits, Cancel and the window's close button put back the record as it was when the dialog opened.
// For a PDU type without an extended header it reads and writes nothing.
#include "gui/widgets/ui_dialog_base.h"

#include "engines/bluetooth/bluetooth_le_extended_pdu.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <array>

namespace dsq {
class cfg_bluetooth_le_t;
}
class QTableWidget;
class QTableWidgetItem;
class ui_combo_box_t;
class ui_line_edit_t;
class ui_push_button_t;
class ui_spin_box_t;

class ui_bluetooth_le_extended_header_dialog_t : public ui_dialog_base_t {
public:
    using pdu_t = dsq::bluetooth_le_extended_pdu_t;

    // The table's rows.
    enum row_t : int {
        row_title = 0, row_adv_a, row_target_a, row_cte_time, row_cte_type, row_data_id, row_set_id,
        row_channel_index, row_ca, row_aux_offset_units, row_aux_offset, row_aux_phy, row_sync_offset,
        row_sync_offset_units, row_offset_adjust, row_interval, row_chm, row_sca, row_access_address,
        row_crc_init, row_event_counter, row_tx_power, row_acad, row_acad_length, row_count
    };
    // The sections that stand for the flag bits 0 to 6, in bit order.
    static constexpr int k_sections = 7;

    ui_bluetooth_le_extended_header_dialog_t(dsq::cfg_bluetooth_le_t* cfg, QWidget* parent = nullptr);
    ~ui_bluetooth_le_extended_header_dialog_t() override;

    QTableWidget* get_table() const { return table_widget; }
    // The check item of a section, by flag bit.
    QTableWidgetItem* get_section(int bit) const { return section_items[std::size_t(bit)]; }
    // The editor of a row (column 2); null for the title and for rows not shown.
    QWidget* get_editor(int row) const;
    ui_push_button_t* get_ok_button() const { return ok_button; }
    ui_push_button_t* get_cancel_button() const { return cancel_button; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Cancel and the window's close button (not Escape): the record as it was when opened.
    void restore_snapshot() override;

private:
    void _init_table();
    void _init_rows();
    void _init_connections();
    void _load_extended_header();
    void _store_extended_header(const pdu_t& header);
    void _update_widgets();
    void _show_values();
    void _apply_widget_values();
    void _on_acad_activated(int index);
    void _on_cancel_clicked();

    dsq::cfg_bluetooth_le_t* cfg;
    pdu_t extended_header;
    pdu_t extended_header_snapshot;
    int advertising_packet_type = -1;
    QTableWidget* table_widget = nullptr;
    std::array<QTableWidgetItem*, k_sections> section_items{};
    ui_line_edit_t* adv_a_edit = nullptr;
    ui_line_edit_t* target_a_edit = nullptr;
    ui_spin_box_t* cte_time_spin = nullptr;
    ui_combo_box_t* cte_type_list = nullptr;
    ui_line_edit_t* data_id_edit = nullptr;
    ui_line_edit_t* set_id_edit = nullptr;
    ui_spin_box_t* channel_index_spin = nullptr;
    ui_combo_box_t* ca_list = nullptr;
    ui_combo_box_t* aux_offset_units_list = nullptr;
    ui_spin_box_t* aux_offset_spin = nullptr;
    ui_combo_box_t* aux_phy_list = nullptr;
    ui_spin_box_t* sync_offset_spin = nullptr;
    ui_combo_box_t* sync_offset_units_list = nullptr;
    ui_spin_box_t* offset_adjust_spin = nullptr;
    ui_spin_box_t* interval_spin = nullptr;
    ui_line_edit_t* chm_edit = nullptr;
    ui_combo_box_t* sca_list = nullptr;
    ui_line_edit_t* access_address_edit = nullptr;
    ui_line_edit_t* crc_init_edit = nullptr;
    ui_spin_box_t* event_counter_spin = nullptr;
    ui_spin_box_t* tx_power_spin = nullptr;
    // Gone with their rows for the types without ACAD.
    QPointer<ui_combo_box_t> acad_list;
    QPointer<ui_spin_box_t> acad_length_spin;
    ui_push_button_t* ok_button = nullptr;
    ui_push_button_t* cancel_button = nullptr;
    // The editors of each section, by flag bit.
    std::array<QList<QWidget*>, k_sections> section_editors;
    // While the widgets are set from the record: a focused editor that gets disabled finishes its
    // edit, which must not write.
    bool updating = false;
};
