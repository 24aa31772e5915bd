#pragma once
// The LE page's packet tree: channel type, PHY, packet type and the link values, then the header
// and the payload of the PDU that the configuration holds as current (an advertising PDU, LL_Data
// or an LL control PDU, or the test packet). The header and payload nodes each hold a stack of
// pages; the refresh shows the page of the current PDU and sizes the node to it. Every edit
// writes one configuration value or one PDU record (got by value, the page's fields replaced, set
// back) and the tree redraws from the configuration.
#include "bluetooth_le_packet_pages.h"

#include "gui/widgets/ui_cfg_setup_tree.h"

#include "engines/bluetooth/cfg_bluetooth_le.h"

#include <cstdint>
#include <functional>

#include <array>
#include <vector>

class QStackedLayout;
class ui_combo_widget_t;
class ui_line_widget_t;
class ui_spin_widget_t;

class ui_bluetooth_le_packet_setup_tree_t : public ui_cfg_setup_tree_t<dsq::cfg_bluetooth_le_t> {
public:
    // The header pages in stack order.
    enum header_page_t : int { advertising_header_page = 0, data_header_page, test_header_page };

    explicit ui_bluetooth_le_packet_setup_tree_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_bluetooth_le_packet_setup_tree_t() override;

    void refresh_from_cfg() override;

    QStackedLayout* get_pdu_header_stack() const { return pdu_header_stack; }
    QStackedLayout* get_pdu_payload_stack() const { return pdu_payload_stack; }

private:
    // A payload page built from its row table: row widgets in table order.
    struct payload_page_t {
        QWidget* widget = nullptr;
        std::vector<QWidget*> rows;
    };
    struct data_header_rows_t {
        ui_spin_widget_t* payload_type = nullptr; // the test header only
        ui_spin_widget_t* llid = nullptr;         // the data header only
        ui_spin_widget_t* nesn = nullptr;
        ui_spin_widget_t* sn = nullptr;
        ui_spin_widget_t* md = nullptr;
        ui_spin_widget_t* cp = nullptr;
        ui_spin_widget_t* length = nullptr;
        ui_spin_widget_t* cte_time = nullptr;
        ui_combo_widget_t* cte_type = nullptr;
    };

    // General Setting.
    void _init_general_node();
    void _init_general_connections();
    void _connect_hex(ui_line_widget_t* row, const std::function<void(std::uint64_t)>& setter);
    void _update_general();

    // PDU Header Setting.
    void _init_pdu_header_node();
    QWidget* _init_advertising_header_page(QWidget* container);
    QWidget* _init_data_header_page(QWidget* container, data_header_rows_t& rows, bool test);
    void _connect_data_header(const data_header_rows_t& rows, const std::function<void()>& apply);
    void _show_header_page(int page);
    void _update_advertising_header(const dsq::bluetooth_le_adv_pdu_header_t& header);
    void _update_data_header(const dsq::bluetooth_le_data_pdu_header_t& header);
    void _update_test_header(const dsq::bluetooth_le_data_pdu_header_t& header);
    void _show_data_header_rows(const data_header_rows_t& rows, const dsq::bluetooth_le_data_pdu_header_t& header);
    void _apply_advertising_header();
    void _apply_data_header();
    void _apply_test_header();
    dsq::bluetooth_le_data_pdu_header_t _read_data_header(const data_header_rows_t& rows,
                                                         dsq::bluetooth_le_data_pdu_header_t stored) const;

    // PDU Payload Setting.
    void _init_pdu_payload_node();
    void _init_payload_page(int page);
    void _init_ll_data_page();
    void _connect_payload_row(int page, QWidget* row, const bluetooth_page::le_row_spec_t& spec);
    void _show_payload_page(int page);
    void _update_advertising_view();
    void _update_data_view();
    void _update_ll_data_page(const dsq::bluetooth_le_payload_distribution_t& payload, bool test);
    void _update_page_fields(int page, const std::vector<std::uint64_t>& fields);
    void _update_extended_adv_page(int type);
    std::vector<std::uint64_t> _read_page_fields(int page, std::vector<std::uint64_t> stored) const;
    void _apply_advertising_payload(int page);
    void _apply_control_page(int page);
    void _apply_ll_data_page();
    void _edit_user_bits(int row);
    void _open_extended_header_dialog();

    // General Setting.
    ui_combo_widget_t* channel_type = nullptr;
    ui_combo_widget_t* adv_packet_type = nullptr;
    ui_combo_widget_t* data_packet_type = nullptr;
    ui_combo_widget_t* packet_format = nullptr;
    ui_spin_widget_t* coding_indicator = nullptr;
    ui_spin_widget_t* channel_index = nullptr;
    ui_line_widget_t* access_address = nullptr;
    ui_line_widget_t* crc_preload = nullptr;
    ui_combo_widget_t* data_whitening = nullptr;
    ui_line_widget_t* idle_interval = nullptr;
    ui_line_widget_t* packet_length = nullptr;

    // PDU Header Setting.
    QWidget* header_container = nullptr;
    QStackedLayout* pdu_header_stack = nullptr;
    std::array<QWidget*, 3> header_pages{};
    ui_spin_widget_t* adv_pdu_type = nullptr;
    ui_spin_widget_t* adv_ch_sel = nullptr;
    ui_spin_widget_t* adv_tx_add = nullptr;
    ui_spin_widget_t* adv_rx_add = nullptr;
    ui_spin_widget_t* adv_length = nullptr;
    data_header_rows_t data_header;
    data_header_rows_t test_header;

    // PDU Payload Setting.
    QWidget* payload_container = nullptr;
    QStackedLayout* pdu_payload_stack = nullptr;
    std::array<payload_page_t, bluetooth_page::le_payload_page_count> payload_pages{};
    ui_combo_widget_t* payload_distribution = nullptr;
    ui_combo_widget_t* ll_payload_data = nullptr;
    ui_combo_widget_t* data_continuous = nullptr;
    ui_spin_widget_t* ll_data_length = nullptr;
    ui_line_widget_t* data_repetition = nullptr;
    ui_spin_widget_t* full_packets = nullptr;
    ui_spin_widget_t* partial_packets = nullptr;
    ui_spin_widget_t* padding_packets = nullptr;
};
