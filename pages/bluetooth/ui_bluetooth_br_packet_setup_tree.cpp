/*
 * Builds the BR/EDR packet tree from three nodes (general, packet and payload), connects every
 * widget to one configuration setter, and redraws all widgets from the configuration in
 * refresh_from_cfg. The constructor creates all widgets before _init_connections runs, because the
 * connection lambdas capture the widget pointers. A refresh runs four steps in a fixed order:
 * combo selections of the general node, field values, row visibility, then enabled state. Five
 * packet-type combos share one grid cell, and only the one for the current mode and transport is
 * visible. Payload-setting edits read the whole setting struct, change one member and write the
 * struct back.
 */
#include "ui_bluetooth_br_packet_setup_tree.h"

#include "bluetooth_page_conversions.h"
#include "bluetooth_screen_texts.h"
#include "bluetooth_tree_rows.h"

#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_grid_layout.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <initializer_list>

using namespace bluetooth_page;
using dsq::br_edr_payload_setting_t;

namespace {

// Node titles also serve as keys: add_item and add_sub_items find the packet node by this same
// string, so add_node must run with it first.
const char* const k_general_node = "General Setting";
const char* const k_packet_node = "Packet Setting";
const char* const k_payload_node = "Payload Setting";

// The ID packet is the access code alone.
const int k_id_packet_symbols = 68;
// k_fhs and k_dv are keys in the packet-type lists, compared with the stored packet type in
// _refresh_visibility. k_user_bits is the Payload Data index that opens the bit-pattern editor and
// takes Data Continuous out of use.
const int k_fhs = 2;
const int k_dv = 8;
const int k_user_bits = 2;

// list must be a packet_list_t value below packet_list_count. The table order must match the enum,
// br_sco through edr_acl, because the same index also selects the combo and the setter.
const bluetooth_code_texts_t& packet_texts(int list)
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    const bluetooth_code_texts_t* tables[] = {&t.br_sco_packet_type, &t.br_esco_packet_type, &t.br_acl_packet_type,
                                              &t.edr_esco_packet_type, &t.edr_acl_packet_type};
    return *tables[list];
}

// An on/off combo. The connections read index 1 as on and any other index as off.
ui_combo_widget_t* switch_row(const QString& label)
{
    return combo_row(label, bluetooth_screen_texts().on_off);
}

void set_visible(std::initializer_list<QWidget*> rows, bool visible)
{
    for (QWidget* row : rows)
        row->setVisible(visible);
}

} // namespace

// Widgets remain unfilled until refresh_from_cfg runs, because none of the init steps reads the
// configuration.
ui_bluetooth_br_packet_setup_tree_t::ui_bluetooth_br_packet_setup_tree_t(cfg_t* cfg, QWidget* parent)
    : ui_cfg_setup_tree_t(cfg, parent)
{
    _init_general_node();
    _init_packet_node();
    _init_payload_node();
    _init_connections();
}

ui_bluetooth_br_packet_setup_tree_t::~ui_bluetooth_br_packet_setup_tree_t() = default;

// Maps a stored mode and transport to a packet list. For mode 0, transport 0 gives br_sco, 1 gives
// br_esco and anything else gives br_acl. For any other mode, transport 1 gives edr_esco and
// anything else gives edr_acl. For example, mode 1 with transport 2 gives edr_acl. The transport
// is the stored value, which counts SCO as 0, and not the combo index.
ui_bluetooth_br_packet_setup_tree_t::packet_list_t ui_bluetooth_br_packet_setup_tree_t::packet_list_of(int mode,
                                                                                                       int transport)
{
    if (mode == 0)
        return transport == 0 ? br_sco : transport == 1 ? br_esco : br_acl;
    return transport == 1 ? edr_esco : edr_acl;
}

void ui_bluetooth_br_packet_setup_tree_t::_init_general_node()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    bluetooth_mode_ = combo_row("Bluetooth Mode", t.bluetooth_mode);
    transport_mode_ = combo_row("Transport Mode", t.transport_mode);
    for (int list = 0; list < packet_list_count; ++list)
        packet_type_[std::size_t(list)] = combo_row("Packet Type", packet_texts(list));
    // Occupied slots and modulation type are display-only: no connection is made for them, and
    // only _refresh_general writes them.
    occupied_slots_ = new ui_spin_widget_t("Occupied Slots");
    occupied_slots_->setEnabled(false);
    modulation_type_ = combo_row("Modulation Type", t.br_edr_modulation_type);
    modulation_type_->setEnabled(false);
    auto* content = new QWidget;
    auto* grid = new ui_grid_layout_t;
    content->setLayout(grid);
    place(grid, bluetooth_mode_, 0, 0);
    place(grid, transport_mode_, 0, 1);
    // All five packet-type combos sit in cell (1,0). _refresh_general hides all of them and then
    // shows the one for the current list.
    for (ui_combo_widget_t* list : packet_type_)
        place(grid, list, 1, 0);
    place(grid, occupied_slots_, 1, 1);
    place(grid, modulation_type_, 2, 0);
    add_node(k_general_node, content);
}

void ui_bluetooth_br_packet_setup_tree_t::_init_packet_node()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    packet_data_type_ = combo_row("Packet Data Type", t.packet_data_type);
    data_whitening_ = switch_row("Data Whitening");
    lap_ = new ui_line_widget_t("LAP");
    uap_ = new ui_line_widget_t("UAP");
    nap_ = new ui_line_widget_t("NAP");
    lt_addr_ = spin_row("LT_ADDR", true);
    flow_ = spin_row("FLOW", true);
    arqn_ = spin_row("ARQN", true);
    seqn_ = spin_row("SEQN", true);
    // The packet node gets no grid content. Its rows are added as separate tree items under the
    // node title.
    add_node(k_packet_node);
    add_item(k_packet_node, packet_data_type_);
    add_item(k_packet_node, data_whitening_);
    add_sub_items(k_packet_node, "BD_ADDR", {lap_, uap_, nap_});
    for (QWidget* row : std::initializer_list<QWidget*>{lt_addr_, flow_, arqn_, seqn_})
        add_item(k_packet_node, row);
}

void ui_bluetooth_br_packet_setup_tree_t::_init_payload_node()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    payload_length_ = spin_row("PayLoad Length", true);
    total_symbol_number_ = spin_row("Total Symbol Number", true);
    // Starts hidden. _refresh_visibility swaps it with payload_length_ according to the packet
    // data type.
    total_symbol_number_->hide();
    payload_data_ = combo_row("Payload Data", t.payload_data);
    eir_ = spin_row("EIR", false);
    llid_ = spin_row("LLID ", true);
    scan_repetition_ = combo_row("SR", t.scan_repetition);
    payload_flow_ = spin_row("FLOW", false);
    class_of_device_ = new ui_line_widget_t("Class Of Device");
    voice_payload_data_ = combo_row("Payload Data (Voice)", t.payload_data);
    clk_ = new ui_line_widget_t("CLK");
    page_scan_mode_ = spin_row("Page Scan Mode", true);
    payload_distribution_ = combo_row("Payload Distribution", t.payload_distribution);
    data_continuous_ = switch_row("Data Continuous");
    data_repetition_ = line_row("Data Repetition", line_value_number);
    data_length_ = spin_row("Data Length", true);
    full_packets_ = spin_row("Number Of Full Packets", false);
    partial_packets_ = spin_row("Number Of Partial Packets", false);
    padding_packets_ = spin_row("Number Of Padding Packets", false);
    auto* content = new QWidget;
    auto* grid = new ui_grid_layout_t;
    content->setLayout(grid);
    // Rows sharing a cell are never shown together.
    const std::initializer_list<std::initializer_list<QWidget*>> left = {
        {payload_length_, total_symbol_number_}, {payload_data_, eir_}, {llid_, scan_repetition_},
        {payload_flow_, class_of_device_},       {voice_payload_data_, clk_}, {page_scan_mode_}};
    // Each inner list fills one grid row of column 0, so the widgets in a cell overlap. For
    // example, payload_data_ and eir_ both sit at (1,0), and visibility decides which one shows.
    int grid_row = 0;
    for (const auto& cell : left) {
        for (QWidget* row : cell)
            place(grid, row, grid_row, 0);
        ++grid_row;
    }
    // In the right column each widget gets its own row, from 0 to 6.
    grid_row = 0;
    for (QWidget* row : std::initializer_list<QWidget*>{payload_distribution_, data_continuous_, data_repetition_,
                                                        data_length_, full_packets_, partial_packets_,
                                                        padding_packets_})
        place(grid, row, grid_row++, 1);
    add_node(k_payload_node, content);
}

// Commits only on editingFinished. The text is parsed as hex into 64 bits, and the setter narrows
// it to the width of its field.
void ui_bluetooth_br_packet_setup_tree_t::_connect_hex(ui_line_widget_t* row,
                                                       const std::function<void(std::uint64_t)>& setter)
{
    connect(row->line_edit, &QLineEdit::editingFinished, this,
            [this, row, setter] { apply_edit([row, setter] { setter(hex_text_value(row->line_edit->text())); }); });
}

// The whole payload setting is read, one member is changed by field, and the struct is written
// back, so the other payload members keep their stored values.
void ui_bluetooth_br_packet_setup_tree_t::_connect_payload_spin(
    ui_spin_widget_t* row, const std::function<void(br_edr_payload_setting_t&, int)>& field)
{
    connect_spin(row, [this, field](int value) {
        br_edr_payload_setting_t setting = cfg_->get_payload_setting();
        field(setting, value);
        cfg_->set_payload_setting(setting);
    });
}

void ui_bluetooth_br_packet_setup_tree_t::_init_connections()
{
    connect_combo(bluetooth_mode_, [this](int index) { cfg_->set_bluetooth_mode(index); });
    // "SCO" is not offered in Enhanced Data Rate, so the list starts at eSCO there.
    connect_combo(transport_mode_, [this](int index) {
        // In Enhanced Data Rate the combo has two entries, so index 0 is stored as transport 1 and
        // index 1 as transport 2. In BR the index is stored unchanged.
        cfg_->set_transport_mode(cfg_->get_bluetooth_mode() == 0 ? index : index + 1);
    });
    // This order must match packet_list_t and packet_texts, because the loop uses one index for
    // the combo, the text table and the setter.
    const std::array<void (cfg_t::*)(dsq::int32), packet_list_count> type_setters = {
        &cfg_t::set_br_sco_packet_type, &cfg_t::set_br_esco_packet_type, &cfg_t::set_br_acl_packet_type,
        &cfg_t::set_edr_esco_packet_type, &cfg_t::set_edr_acl_packet_type};
    for (int list = 0; list < packet_list_count; ++list) {
        const auto setter = type_setters[std::size_t(list)];
        // The combo position is turned into the list's key by key_at, so the stored packet type is
        // a key. That is why k_fhs and k_dv are compared with stored types and not with positions.
        connect_combo(packet_type_[std::size_t(list)],
                      [this, list, setter](int index) { (cfg_->*setter)(key_at(packet_texts(list), index)); });
    }
    connect_combo(packet_data_type_, [this](int index) { cfg_->set_packet_data_type(index); });
    connect_combo(data_whitening_, [this](int index) { cfg_->set_data_whitening(index == 1); });
    // LAP, UAP and NAP each narrow the parsed hex value to their own field type before storing it.
    _connect_hex(lap_, [this](std::uint64_t v) { cfg_->set_lap(saturate_unsigned<dsq::uint32>(v)); });
    _connect_hex(uap_, [this](std::uint64_t v) { cfg_->set_uap(saturate_unsigned<std::uint8_t>(v)); });
    _connect_hex(nap_, [this](std::uint64_t v) { cfg_->set_nap(saturate_unsigned<std::uint16_t>(v)); });
    _connect_hex(class_of_device_,
                 [this](std::uint64_t v) { cfg_->set_fhs_class_of_device(saturate_unsigned<dsq::uint32>(v)); });
    _connect_hex(clk_, [this](std::uint64_t v) { cfg_->set_fhs_clk(saturate_unsigned<dsq::uint32>(v)); });
    connect_spin(lt_addr_, [this](int v) { cfg_->set_lt_addr(saturate<std::uint8_t>(v)); });
    // FLOW, ARQN and SEQN are stored as flags: 0 stores false, and any positive value, such as 1,
    // stores true.
    connect_spin(flow_, [this](int v) { cfg_->set_flow(v > 0); });
    connect_spin(arqn_, [this](int v) { cfg_->set_areq(v > 0); });
    connect_spin(seqn_, [this](int v) { cfg_->set_seqn(v > 0); });
    connect_spin(payload_length_, [this](int v) { cfg_->set_user_payload_length(saturate<std::uint16_t>(v)); });
    connect_spin(total_symbol_number_, [this](int v) { cfg_->set_total_symbol_num(saturate<dsq::uint32>(v)); });
    // Uses QComboBox::activated rather than connect_combo. activated is emitted on every user
    // choice, even one that repeats the current item, so choosing User Bits again reopens the
    // editor.
    connect(payload_data_->combo_box, QOverload<int>::of(&QComboBox::activated), this,
            &ui_bluetooth_br_packet_setup_tree_t::_on_payload_data_activated);
    connect_spin(eir_, [this](int v) { cfg_->set_fhs_eir(v > 0); });
    connect_spin(llid_, [this](int v) { cfg_->set_llid(saturate<std::uint8_t>(v)); });
    // The scan repetition is stored as the combo index, narrowed to 8 bits.
    connect_combo(scan_repetition_, [this](int index) { cfg_->set_fhs_sr(saturate<std::uint8_t>(index)); });
    connect_spin(payload_flow_, [this](int v) { cfg_->set_payload_flow(v > 0); });
    connect_combo(voice_payload_data_, [this](int index) { cfg_->set_voice_payload_data(index); });
    connect_spin(page_scan_mode_, [this](int v) { cfg_->set_fhs_page_scan_mode(saturate<std::uint8_t>(v)); });
    // Distribution, continuity and repetition each read the payload setting, change one member and
    // write it back, like the spin rows in _connect_payload_spin.
    connect_combo(payload_distribution_, [this](int index) {
        br_edr_payload_setting_t setting = cfg_->get_payload_setting();
        setting.payload_distribution = index;
        cfg_->set_payload_setting(setting);
    });
    connect_combo(data_continuous_, [this](int index) {
        br_edr_payload_setting_t setting = cfg_->get_payload_setting();
        setting.payload_continuous = index == 1;
        cfg_->set_payload_setting(setting);
    });
    connect_line(data_repetition_, [this](double value) {
        br_edr_payload_setting_t setting = cfg_->get_payload_setting();
        setting.payload_repetition = value;
        cfg_->set_payload_setting(setting);
    });
    _connect_payload_spin(data_length_, [](br_edr_payload_setting_t& s, int v) {
        s.payload_length = saturate<dsq::uint32>(v);
    });
    _connect_payload_spin(full_packets_, [](br_edr_payload_setting_t& s, int v) {
        s.payload_num_of_full_packets = saturate<dsq::uint32>(v);
    });
    // Partial and padding counts are stored as flags: any positive value stores true.
    _connect_payload_spin(partial_packets_,
                          [](br_edr_payload_setting_t& s, int v) { s.payload_num_of_partial_packets = v > 0; });
    _connect_payload_spin(padding_packets_,
                          [](br_edr_payload_setting_t& s, int v) { s.payload_num_of_padding_packets = v > 0; });
}

// For every index other than k_user_bits, only payload_data_type changes. For User Bits, the data
// type is stored only after the editor is accepted and the configuration accepts the new bits.
void ui_bluetooth_br_packet_setup_tree_t::_on_payload_data_activated(int index)
{
    apply_edit([this, index] {
        br_edr_payload_setting_t setting = cfg_->get_payload_setting();
        if (index == k_user_bits) {
            // A modal editor parented to the main window, preloaded with the stored bits.
            ui_dialog_custom_bit_pattern_editor_t editor(find_main_window());
            editor.set_bit_pattern(QString::fromUtf8(cfg_->get_user_defined_bits().c_str()));
            // A cancelled editor returns before anything is stored, so both the bits and the data
            // type keep their stored values.
            if (editor.exec() != QDialog::Accepted)
                return;
            // Bits the configuration refuses (over its cap) keep the stored bits and data type.
            if (!cfg_->set_user_defined_bits(editor.get_bit_pattern().toUtf8().toStdString()))
                return;
        }
        setting.payload_data_type = index;
        cfg_->set_payload_setting(setting);
    });
}

// Does nothing when there is no configuration. The refresh_scope_t is held across all four steps.
void ui_bluetooth_br_packet_setup_tree_t::refresh_from_cfg()
{
    if (!cfg_)
        return;
    refresh_scope_t scope(*this);
    _refresh_general();
    _refresh_values();
    _refresh_visibility();
    _refresh_enabled();
}

void ui_bluetooth_br_packet_setup_tree_t::_refresh_general()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    const int mode = cfg_->get_bluetooth_mode();
    ui_combo_box_t* transports = transport_mode_->combo_box;
    // BR needs three transport entries, including SCO; other modes need two. The insert or remove
    // at the front happens only when the count is wrong, so repeated refreshes change nothing.
    // This must run before select_key so that the stored transport key can be found.
    if (mode == 0 && transports->count() == 2)
        transports->insertItem(0, t.transport_mode.value(0));
    else if (mode != 0 && transports->count() == 3)
        transports->removeItem(0);
    select_key(bluetooth_mode_, t.bluetooth_mode, mode);
    select_key(transport_mode_, t.transport_mode, cfg_->get_transport_mode());
    const std::array<dsq::int32, packet_list_count> types = {
        cfg_->get_br_sco_packet_type(), cfg_->get_br_esco_packet_type(), cfg_->get_br_acl_packet_type(),
        cfg_->get_edr_esco_packet_type(), cfg_->get_edr_acl_packet_type()};
    // Every list selects its stored type, even hidden lists, so switching mode later shows the
    // correct entry. For example, mode 0 with transport 2 leaves only the br_acl combo visible.
    for (int list = 0; list < packet_list_count; ++list) {
        select_key(packet_type_[std::size_t(list)], packet_texts(list), types[std::size_t(list)]);
        packet_type_[std::size_t(list)]->hide();
    }
    packet_type_[std::size_t(packet_list_of(mode, cfg_->get_transport_mode()))]->show();
    occupied_slots_->spin_box->setValue(cfg_->get_occupied_slots());
    select_key(modulation_type_, t.br_edr_modulation_type, cfg_->get_modulation_type());
}

void ui_bluetooth_br_packet_setup_tree_t::_refresh_values()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    select_key(packet_data_type_, t.packet_data_type, cfg_->get_packet_data_type());
    // The numbers are display widths in hex digits: 6 for LAP, 2 for UAP and 4 for NAP.
    lap_->line_edit->set_hex_value(cfg_->get_lap(), 6);
    uap_->line_edit->set_hex_value(cfg_->get_uap(), 2);
    nap_->line_edit->set_hex_value(cfg_->get_nap(), 4);
    lt_addr_->spin_box->setValue(cfg_->get_lt_addr());
    show_flag(flow_, cfg_->get_flow());
    show_flag(arqn_, cfg_->get_areq());
    show_flag(seqn_, cfg_->get_seqn());
    const br_edr_payload_setting_t setting = cfg_->get_payload_setting();
    select_key(payload_distribution_, t.payload_distribution, setting.payload_distribution);
    select_key(payload_data_, t.payload_data, setting.payload_data_type);
    // The stored bool is passed as the on/off key.
    select_key(data_continuous_, t.on_off, setting.payload_continuous);
    data_repetition_->line_edit->set_value(setting.payload_repetition, 3);
    data_length_->spin_box->setValue(saturate<int>(setting.payload_length));
    full_packets_->spin_box->setValue(saturate<int>(setting.payload_num_of_full_packets));
    show_flag(partial_packets_, setting.payload_num_of_partial_packets);
    show_flag(padding_packets_, setting.payload_num_of_padding_packets);
    select_key(data_whitening_, t.on_off, cfg_->get_data_whitening());
    llid_->spin_box->setValue(cfg_->get_llid());
    show_flag(payload_flow_, cfg_->get_payload_flow());
    show_flag(eir_, cfg_->get_fhs_eir());
    select_key(scan_repetition_, t.scan_repetition, int(cfg_->get_fhs_sr()));
    class_of_device_->line_edit->set_hex_value(cfg_->get_fhs_class_of_device(), 6);
    // CLK is shown with seven hex digits.
    clk_->line_edit->set_hex_value(cfg_->get_fhs_clk(), 7);
    page_scan_mode_->spin_box->setValue(cfg_->get_fhs_page_scan_mode());
    select_key(voice_payload_data_, t.payload_data, cfg_->get_voice_payload_data());
    payload_length_->spin_box->setValue(cfg_->get_user_payload_length());
    total_symbol_number_->spin_box->setValue(saturate<int>(cfg_->get_total_symbol_num()));
}

// Applies the per-packet rules first. Payload data shows when max_payload is above zero. LLID and
// payload FLOW show when there are payload header bytes. FHS rows show for FHS in the BR SCO, BR
// ACL and EDR ACL lists. Voice data shows only for DV in BR SCO. Header rows are hidden for the ID
// packet. A non-zero packet data type then overrides these rules, so it must stay last, or the
// packet rules would show rows again.
void ui_bluetooth_br_packet_setup_tree_t::_refresh_visibility()
{
    const dsq::br_edr_packet_type_info_t info = cfg_->get_packet_type_info();
    const packet_list_t list = packet_list_of(cfg_->get_bluetooth_mode(), cfg_->get_transport_mode());
    const std::array<dsq::int32, packet_list_count> types = {
        cfg_->get_br_sco_packet_type(), cfg_->get_br_esco_packet_type(), cfg_->get_br_acl_packet_type(),
        cfg_->get_edr_esco_packet_type(), cfg_->get_edr_acl_packet_type()};
    // The stored key of the active list, comparable with k_fhs and k_dv.
    const dsq::int32 type = types[std::size_t(list)];
    const std::initializer_list<QWidget*> header_rows = {lt_addr_, flow_, arqn_, seqn_, data_whitening_};
    const std::initializer_list<QWidget*> fhs_rows = {eir_, scan_repetition_, class_of_device_, clk_,
                                                      page_scan_mode_};
    payload_data_->setVisible(info.max_payload > 0);
    set_visible({llid_, payload_flow_}, info.payload_header_bytes > 0);
    set_visible(fhs_rows, (list == br_sco || list == br_acl || list == edr_acl) && type == k_fhs);
    voice_payload_data_->setVisible(list == br_sco && type == k_dv);
    // The ID packet is recognised by its maximum length equal to the ID symbol count.
    set_visible(header_rows, info.max_length != k_id_packet_symbols);
    const bool all_data = cfg_->get_packet_data_type() != 0;
    total_symbol_number_->setVisible(all_data);
    payload_length_->setVisible(!all_data);
    // Shows total symbols in place of payload length, forces payload data visible, and hides the
    // header, FHS, voice, LLID and payload FLOW rows.
    if (all_data) {
        payload_data_->show();
        set_visible(header_rows, false);
        set_visible(fhs_rows, false);
        set_visible({voice_payload_data_, llid_, payload_flow_}, false);
    }
}

// Derives enabled states from the payload setting. For example, with standard data, a multiple
// distribution, user bits and continuous on: Data Continuous is disabled because of the user bits,
// and repetition is true, since continuous without user bits is false. So Data Repetition and Data
// Length are enabled. With non-user data and continuous on, those two are disabled. Full packets
// need all-data with multiple packets. Partial packets are always disabled.
void ui_bluetooth_br_packet_setup_tree_t::_refresh_enabled()
{
    const br_edr_payload_setting_t setting = cfg_->get_payload_setting();
    const bool all_data = cfg_->get_packet_data_type() != 0;
    const bool multiple = setting.payload_distribution != br_edr_payload_setting_t::k_single_packet;
    const bool user = setting.payload_data_type == k_user_bits;
    const bool standard_multiple = !all_data && multiple;
    const bool repetition = standard_multiple && !(setting.payload_continuous && !user);
    data_continuous_->setEnabled(standard_multiple && !user);
    data_repetition_->setEnabled(repetition);
    data_length_->setEnabled(repetition);
    full_packets_->setEnabled(all_data && multiple);
    partial_packets_->setEnabled(false);
    padding_packets_->setEnabled(standard_multiple);
}
