// The tree's construction, its "General Setting" node and the refresh that picks the pages.
#include "ui_bluetooth_le_packet_setup_tree.h"

#include "bluetooth_page_conversions.h"
#include "bluetooth_screen_texts.h"
#include "bluetooth_tree_rows.h"

#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"

#include <QtWidgets/QStackedLayout>

using namespace bluetooth_page;

namespace {

// Title of the first tree node, passed to add_node.
const char* const k_general_node = "General Setting";

} // namespace

// Builds the nodes in order: General Setting, then PDU Header Setting, then PDU Payload Setting.
ui_bluetooth_le_packet_setup_tree_t::ui_bluetooth_le_packet_setup_tree_t(cfg_t* cfg, QWidget* parent)
    : ui_cfg_setup_tree_t(cfg, parent)
{
    _init_general_node();
    _init_pdu_header_node();
    _init_pdu_payload_node();
}

ui_bluetooth_le_packet_setup_tree_t::~ui_bluetooth_le_packet_setup_tree_t() = default;

void ui_bluetooth_le_packet_setup_tree_t::_init_general_node()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    channel_type = combo_row("Channel Type", t.le_channel_type);
    adv_packet_type = combo_row("Packet Type", t.le_adv_pdu_type);
    // Placed in the same grid cell as adv_packet_type; refresh_from_cfg shows the one that matches
    // the channel type.
    data_packet_type = combo_row("Packet Type", t.le_data_pdu_type);
    packet_format = combo_row("Packet Format", t.aux_phy);
    coding_indicator = spin_row("Coding Indicator");
    channel_index = spin_row("Channel Index", true);
    access_address = new ui_line_widget_t("Access Address");
    crc_preload = new ui_line_widget_t("CRC Preload");
    data_whitening = combo_row("Data Whitening", t.on_off);
    idle_interval = line_row("Idle Interval", line_value_time);
    packet_length = line_row("Packet Length", line_value_time);
    // Display only; its value is read from the configuration in _update_general.
    packet_length->setEnabled(false);
    auto* content = new QWidget;
    auto* grid = new ui_grid_layout_t;
    // Column by column; the two "Packet Type" lists share a cell and the refresh shows one.
    const std::initializer_list<std::initializer_list<QWidget*>> columns = {
        {channel_type, adv_packet_type, packet_format, coding_indicator, channel_index},
        {access_address, crc_preload, data_whitening, idle_interval, packet_length}};
    int column = 0;
    // Widget i of a column goes to grid row i. The first list fills column 0 and the second fills
    // column 1.
    for (const auto& rows : columns) {
        int grid_row = 0;
        for (QWidget* row : rows)
            place(grid, row, grid_row++, column);
        ++column;
    }
    // Row 1, column 0 is also adv_packet_type's cell.
    place(grid, data_packet_type, 1, 0);
    content->setLayout(grid);
    add_node(k_general_node, content);
    _init_general_connections();
}

// Parses the finished text as hex and hands the number to setter inside apply_edit.
void ui_bluetooth_le_packet_setup_tree_t::_connect_hex(ui_line_widget_t* row,
                                                       const std::function<void(std::uint64_t)>& setter)
{
    connect(row->line_edit, &QLineEdit::editingFinished, this,
            [this, row, setter] { apply_edit([row, setter] { setter(hex_text_value(row->line_edit->text())); }); });
}

void ui_bluetooth_le_packet_setup_tree_t::_init_general_connections()
{
    connect_combo(channel_type, [this](int index) { cfg_->set_channel_type(index); });
    connect_combo(adv_packet_type, [this](int index) { cfg_->set_advertising_packet_type(index); });
    connect_combo(data_packet_type, [this](int index) { cfg_->set_data_packet_type(index); });
    connect_combo(packet_format, [this](int index) { cfg_->set_packet_format(index); });
    // Only index 1 turns whitening on; any other index turns it off.
    connect_combo(data_whitening, [this](int index) { cfg_->set_data_whitening(index == 1); });
    // Any value above 0 sets the coding indicator.
    connect_spin(coding_indicator, [this](int value) { cfg_->set_coding_indicator(value > 0); });
    connect_spin(channel_index, [this](int value) { cfg_->set_channel_index(saturate<std::uint8_t>(value)); });
    _connect_hex(access_address,
                 [this](std::uint64_t value) { cfg_->set_access_address(saturate_unsigned<dsq::uint32>(value)); });
    _connect_hex(crc_preload,
                 [this](std::uint64_t value) { cfg_->set_crc_preload(saturate_unsigned<dsq::uint32>(value)); });
    connect_line(idle_interval,
                 [this](double seconds) { cfg_->set_idle_interval(seconds_to_microseconds(seconds)); });
}

// Returns without a configuration. Otherwise the general rows are redrawn first, then the channel
// type decides which rows are enabled, which packet-type list is shown and which pages are
// displayed.
void ui_bluetooth_le_packet_setup_tree_t::refresh_from_cfg()
{
    if (!cfg_)
        return;
    // Held for the whole refresh.
    refresh_scope_t scope(*this);
    _update_general();
    switch (cfg_->get_channel_type()) {
    case dsq::k_le_advertising:
        // For advertising, both the access address and the CRC preload are disabled; data enables
        // both, and test enables only the CRC preload.
        access_address->setEnabled(false);
        crc_preload->setEnabled(false);
        adv_packet_type->show();
        data_packet_type->hide();
        _update_advertising_view();
        break;
    case dsq::k_le_data:
        access_address->setEnabled(true);
        crc_preload->setEnabled(true);
        adv_packet_type->hide();
        data_packet_type->show();
        _update_data_view();
        break;
    case dsq::k_le_test: {
        access_address->setEnabled(false);
        crc_preload->setEnabled(true);
        adv_packet_type->hide();
        data_packet_type->hide();
        // The header and payload pages are drawn from one copy of the test PDU.
        const dsq::bluetooth_le_test_pdu_t pdu = cfg_->get_test_pdu();
        _update_test_header(pdu.header);
        _update_ll_data_page(pdu.payload, true);
        _show_header_page(test_header_page);
        _show_payload_page(le_ll_data_page);
        break;
    }
    // Any other channel type leaves the pages as they are.
    default:
        break;
    }
}

void ui_bluetooth_le_packet_setup_tree_t::_update_general()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    const int phy = cfg_->get_packet_format();
    select_key(channel_type, t.le_channel_type, cfg_->get_channel_type());
    select_key(packet_format, t.aux_phy, phy);
    channel_index->spin_box->setValue(cfg_->get_channel_index());
    show_flag(coding_indicator, cfg_->get_coding_indicator());
    access_address->line_edit->set_hex_value(cfg_->get_access_address(), 8);
    crc_preload->line_edit->set_hex_value(cfg_->get_crc_preload(), 6);
    select_key(data_whitening, t.on_off, cfg_->get_data_whitening());
    idle_interval->line_edit->set_value(microseconds_to_seconds(cfg_->get_idle_interval()), 6, QString());
    packet_length->line_edit->set_value(microseconds_to_seconds(cfg_->get_packet_length()), 6, QString());
    // Shown only when the packet format is k_le_coded.
    coding_indicator->setVisible(phy == dsq::k_le_coded);
    // Shown only while bursting is active.
    idle_interval->setVisible(cfg_->get_bursting_active());
}
