#pragma once
// The BR/EDR page's packet tree: mode, transport and packet type, the header fields, BD_ADDR, the
// packet data type and the payload (source, length, distribution, payload header, FHS fields and
// the voice source of DV packets). Every edit calls one setter of the configuration and the tree
// redraws from it, showing only the rows that apply to the current packet.
#include "gui/widgets/ui_cfg_setup_tree.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"

#include <array>

class ui_combo_widget_t;
class ui_line_widget_t;
class ui_spin_widget_t;

class ui_bluetooth_br_packet_setup_tree_t : public ui_cfg_setup_tree_t<dsq::cfg_bluetooth_br_edr_t> {
    Q_OBJECT
public:
    // The packet-type lists, one per mode and transport.
    enum packet_list_t : int { br_sco = 0, br_esco, br_acl, edr_esco, edr_acl, packet_list_count };

    explicit ui_bluetooth_br_packet_setup_tree_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_bluetooth_br_packet_setup_tree_t() override;

    void refresh_from_cfg() override;

    // The list that belongs to a mode and transport.
    static packet_list_t packet_list_of(int mode, int transport);

private:
    void _init_general_node();
    void _init_packet_node();
    void _init_payload_node();
    void _init_connections();
    void _connect_hex(ui_line_widget_t* row, const std::function<void(std::uint64_t)>& setter);
    void _connect_payload_spin(ui_spin_widget_t* row, const std::function<void(dsq::br_edr_payload_setting_t&, int)>& field);
    void _on_payload_data_activated(int index);
    void _refresh_general();
    void _refresh_values();
    void _refresh_visibility();
    void _refresh_enabled();

    ui_combo_widget_t* bluetooth_mode_ = nullptr;
    ui_combo_widget_t* transport_mode_ = nullptr;
    std::array<ui_combo_widget_t*, packet_list_count> packet_type_{};
    ui_spin_widget_t* occupied_slots_ = nullptr;
    ui_combo_widget_t* modulation_type_ = nullptr;
    ui_combo_widget_t* packet_data_type_ = nullptr;
    ui_line_widget_t* lap_ = nullptr;
    ui_line_widget_t* uap_ = nullptr;
    ui_line_widget_t* nap_ = nullptr;
    ui_spin_widget_t* lt_addr_ = nullptr;
    ui_spin_widget_t* flow_ = nullptr;
    ui_spin_widget_t* arqn_ = nullptr;
    ui_spin_widget_t* seqn_ = nullptr;
    ui_spin_widget_t* payload_length_ = nullptr;
    ui_spin_widget_t* total_symbol_number_ = nullptr;
    ui_combo_widget_t* payload_distribution_ = nullptr;
    ui_combo_widget_t* payload_data_ = nullptr;
    ui_combo_widget_t* data_continuous_ = nullptr;
    ui_line_widget_t* data_repetition_ = nullptr;
    ui_spin_widget_t* data_length_ = nullptr;
    ui_spin_widget_t* full_packets_ = nullptr;
    ui_spin_widget_t* partial_packets_ = nullptr;
    ui_spin_widget_t* padding_packets_ = nullptr;
    ui_combo_widget_t* data_whitening_ = nullptr;
    ui_spin_widget_t* llid_ = nullptr;
    ui_spin_widget_t* payload_flow_ = nullptr;
    ui_spin_widget_t* eir_ = nullptr;
    ui_combo_widget_t* scan_repetition_ = nullptr;
    ui_line_widget_t* class_of_device_ = nullptr;
    ui_line_widget_t* clk_ = nullptr;
    ui_spin_widget_t* page_scan_mode_ = nullptr;
    ui_combo_widget_t* voice_payload_data_ = nullptr;
};
