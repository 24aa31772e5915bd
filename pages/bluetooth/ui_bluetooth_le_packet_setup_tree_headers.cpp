// The "PDU Header Setting" node: the advertising, data and test header pages, their bit fields
// shown and written back.
#include "ui_bluetooth_le_packet_setup_tree.h"

#include "bluetooth_le_bit_fields.h"
#include "bluetooth_le_pdu_fields.h"
#include "bluetooth_page_conversions.h"
#include "bluetooth_screen_texts.h"
#include "bluetooth_tree_rows.h"

#include "gui/widgets/tree_rows.h"

#include <initializer_list>

using namespace bluetooth_page;
using dsq::bluetooth_le_adv_pdu_header_t;
using dsq::bluetooth_le_data_pdu_header_t;

namespace {

const char* const k_header_node = "PDU Header Setting";

// Bits of the advertising header's Flag that make a row visible.
const unsigned k_flag_pdu_type = 0x01;
// Each mask tests one bit of the header's flag byte and controls one row's visibility in
// _update_advertising_header; e.g. flag 0x21 shows only PDU Type and Length.
const unsigned k_flag_ch_sel = 0x04;
const unsigned k_flag_tx_add = 0x08;
const unsigned k_flag_rx_add = 0x10;
const unsigned k_flag_length = 0x20;

bool bit(unsigned byte, int index)
{
    // Bit 0 is the least significant; e.g. for 0xA0, bits 5 and 7 are 1 and bit 6 is 0.
    return (byte >> index) & 1u;
}

// The rows two per grid row, in order; nulls are skipped.
QWidget* grid_page(QWidget* parent, std::initializer_list<QWidget*> rows)
{
    auto* page = new QWidget(parent);
    auto* grid = new ui_grid_layout_t;
    int cell = 0;
    for (QWidget* row : rows) {
        if (!row)
            continue;
        // Only non-null rows advance cell, so a skipped row leaves no gap: on the data page, with
        // payload_type null, LLID lands at row 0 column 0 and NESN at row 0 column 1.
        place(grid, row, cell / 2, cell % 2);
        ++cell;
    }
    page->setLayout(grid);
    // The height is fixed from the layout's size hint once all rows are placed;
    // _init_pdu_header_node reads it back to size the container.
    page->setFixedHeight(page->sizeHint().height());
    return page;
}

} // namespace

void ui_bluetooth_le_packet_setup_tree_t::_init_pdu_header_node()
{
    header_container = new QWidget;
    // As tall as its page: a row that could grow must not make the node take the tree's spare room.
    header_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pdu_header_stack = new QStackedLayout(header_container);
    // The list order fixes each page's slot, and header_pages is indexed by the page constants
    // here and in _show_header_page, so the order must match those constants.
    header_pages = {_init_advertising_header_page(header_container),
                    _init_data_header_page(header_container, data_header, false),
                    _init_data_header_page(header_container, test_header, true)};
    for (QWidget* page : header_pages)
        pdu_header_stack->addWidget(page);
    pdu_header_stack->setCurrentIndex(advertising_header_page);
    // The advertising page is current at start, so the container takes its height; later switches
    // go through show_stack_page.
    header_container->setFixedHeight(header_pages[advertising_header_page]->height());
    add_node(k_header_node, header_container);
    // Length gets no handler; its shown value is still written back whenever one of these rows
    // applies the header.
    for (ui_spin_widget_t* row : {adv_pdu_type, adv_ch_sel, adv_tx_add, adv_rx_add})
        connect_spin(row, [this](int) { _apply_advertising_header(); });
    // Data and test pages share one row structure; only the apply callback decides which part of
    // the configuration receives the edit.
    _connect_data_header(data_header, [this] { _apply_data_header(); });
    _connect_data_header(test_header, [this] { _apply_test_header(); });
}

QWidget* ui_bluetooth_le_packet_setup_tree_t::_init_advertising_header_page(QWidget* container)
{
    adv_pdu_type = spin_row("PDU Type");
    // Disabled, so only a refresh sets it, yet its value still fills bits 0 to 3 on every apply.
    adv_pdu_type->setEnabled(false);
    adv_ch_sel = spin_row("ChSel");
    adv_tx_add = spin_row("TxAdd");
    adv_rx_add = spin_row("RxAdd");
    // Derived by the configuration: shown, never written.
    adv_length = spin_row("Length");
    adv_length->setEnabled(false);
    return grid_page(container, {adv_pdu_type, adv_ch_sel, adv_tx_add, adv_rx_add, adv_length});
}

QWidget* ui_bluetooth_le_packet_setup_tree_t::_init_data_header_page(QWidget* container, data_header_rows_t& rows,
                                                                     bool test)
{
    // A test page gets Payload Type instead of LLID, NESN, SN and MD; rows not created here are
    // treated as null by grid_page, _connect_data_header and _read_data_header.
    if (test) {
        rows.payload_type = spin_row("Payload Type");
        rows.payload_type->setEnabled(false);
    } else {
        rows.llid = spin_row("LLID");
        rows.nesn = spin_row("NESN");
        rows.sn = spin_row("SN");
        rows.md = spin_row("MD");
    }
    rows.cp = spin_row("CP");
    rows.length = spin_row("Length");
    rows.cte_time = spin_row("CTE Time");
    rows.cte_type = combo_row("CTE Type", bluetooth_screen_texts().cte_type);
    return grid_page(container, {rows.payload_type, rows.llid, rows.nesn, rows.sn, rows.md, rows.cp, rows.length,
                                 rows.cte_time, rows.cte_type});
}

void ui_bluetooth_le_packet_setup_tree_t::_connect_data_header(const data_header_rows_t& rows,
                                                               const std::function<void()>& apply)
{
    for (ui_spin_widget_t* row :
         {rows.payload_type, rows.llid, rows.nesn, rows.sn, rows.md, rows.cp, rows.length, rows.cte_time})
        if (row)
            connect_spin(row, [apply](int) { apply(); });
    connect_combo(rows.cte_type, [apply](int) { apply(); });
}

void ui_bluetooth_le_packet_setup_tree_t::_show_header_page(int page)
{
    show_stack_page(pdu_header_stack, header_container, header_pages[std::size_t(page)]);
}

void ui_bluetooth_le_packet_setup_tree_t::_update_advertising_header(const bluetooth_le_adv_pdu_header_t& header)
{
    // Advertising header byte: bits 0 to 3 PDU Type, bit 5 ChSel, bit 6 TxAdd, bit 7 RxAdd; e.g.
    // 0x61 shows type 1 with ChSel and TxAdd on and RxAdd off.
    adv_pdu_type->spin_box->setValue(header.header & 0x0F);
    show_flag(adv_ch_sel, bit(header.header, 5));
    show_flag(adv_tx_add, bit(header.header, 6));
    show_flag(adv_rx_add, bit(header.header, 7));
    adv_length->spin_box->setValue(header.length);
    adv_pdu_type->setVisible(header.flag & k_flag_pdu_type);
    adv_ch_sel->setVisible(header.flag & k_flag_ch_sel);
    adv_tx_add->setVisible(header.flag & k_flag_tx_add);
    adv_rx_add->setVisible(header.flag & k_flag_rx_add);
    adv_length->setVisible(header.flag & k_flag_length);
}

void ui_bluetooth_le_packet_setup_tree_t::_update_data_header(const bluetooth_le_data_pdu_header_t& header)
{
    // Data header byte: bits 0 and 1 LLID, bit 2 NESN, bit 3 SN, bit 4 MD; CP, Length and CTE are
    // shown by the shared _show_data_header_rows.
    data_header.llid->spin_box->setValue(header.header & 0x03);
    show_flag(data_header.nesn, bit(header.header, 2));
    show_flag(data_header.sn, bit(header.header, 3));
    show_flag(data_header.md, bit(header.header, 4));
    _show_data_header_rows(data_header, header);
    // The configuration sets LLID and Length of a control PDU.
    const bool ll_data = cfg_->get_data_packet_type() == dsq::k_ll_data;
    data_header.llid->setEnabled(ll_data);
    data_header.length->setEnabled(ll_data);
}

void ui_bluetooth_le_packet_setup_tree_t::_update_test_header(const bluetooth_le_data_pdu_header_t& header)
{
    test_header.payload_type->spin_box->setValue(header.header & 0x0F);
    _show_data_header_rows(test_header, header);
}

void ui_bluetooth_le_packet_setup_tree_t::_show_data_header_rows(const data_header_rows_t& rows,
                                                                 const bluetooth_le_data_pdu_header_t& header)
{
    // Values reach every row even when hidden: CP is hidden in the coded format, and both CTE rows
    // need CP set and a non-coded format, so CP set on a coded packet hides all three.
    const bool cp = dsq::le_header_cp(header);
    const bool coded = cfg_->get_packet_format() == dsq::k_le_coded;
    const cte_info_fields_t cte = unpack_cte_info(header.cte_info);
    show_flag(rows.cp, cp);
    rows.length->spin_box->setValue(header.length);
    rows.cte_time->spin_box->setValue(int(cte.cte_time));
    select_key(rows.cte_type, bluetooth_screen_texts().cte_type, int(cte.cte_type));
    rows.cp->setVisible(!coded);
    rows.cte_time->setVisible(cp && !coded);
    rows.cte_type->setVisible(cp && !coded);
}

void ui_bluetooth_le_packet_setup_tree_t::_apply_advertising_header()
{
    const le_adv_pdu_access_t* access = le_adv_pdu_access(cfg_->get_advertising_packet_type());
    if (!access)
        return;
    bluetooth_le_adv_pdu_header_t header = access->read(*cfg_).header;
    // Rebuilt from the rows except bit 4, kept from the stored byte: PDU Type 3 with bit 4 stored,
    // ChSel on and TxAdd, RxAdd off gives 0x03 | 0x10 | 0x20 = 0x33.
    header.header = std::uint8_t(clamp_to_bits(adv_pdu_type->spin_box->value(), 4) | (header.header & 0x10u) |
                                 unsigned(flag_value(adv_ch_sel)) << 5 | unsigned(flag_value(adv_tx_add)) << 6 |
                                 unsigned(flag_value(adv_rx_add)) << 7);
    header.length = saturate<std::uint8_t>(adv_length->spin_box->value());
    access->write_header(*cfg_, header);
}

bluetooth_le_data_pdu_header_t ui_bluetooth_le_packet_setup_tree_t::_read_data_header(
    const data_header_rows_t& rows, bluetooth_le_data_pdu_header_t stored) const
{
    // CP goes to bit 5 for both kinds; the test byte keeps stored bits 4, 6 and 7 (0xD0), the data
    // byte only 6 and 7 (0xC0). E.g. LLID 2, NESN and MD on, stored 0x40 gives 0x56.
    unsigned byte = unsigned(flag_value(rows.cp)) << 5;
    if (rows.payload_type)
        byte |= clamp_to_bits(rows.payload_type->spin_box->value(), 4) | (stored.header & 0xD0u);
    else
        byte |= clamp_to_bits(rows.llid->spin_box->value(), 2) | unsigned(flag_value(rows.nesn)) << 2 |
                unsigned(flag_value(rows.sn)) << 3 | unsigned(flag_value(rows.md)) << 4 | (stored.header & 0xC0u);
    stored.header = std::uint8_t(byte);
    stored.length = saturate<std::uint8_t>(rows.length->spin_box->value());
    const long long cte_type = key_at(bluetooth_screen_texts().cte_type, rows.cte_type->combo_box->currentIndex());
    // Bit 5 of the stored CTE info survives; the rest comes from pack_cte_info with the time and
    // the selected type key.
    stored.cte_info =
        std::uint8_t((stored.cte_info & 0x20u) | pack_cte_info({rows.cte_time->spin_box->value(), cte_type}));
    return stored;
}

void ui_bluetooth_le_packet_setup_tree_t::_apply_data_header()
{
    const le_data_pdu_access_t* access = le_data_pdu_access(cfg_->get_data_packet_type());
    if (!access)
        return;
    access->write_header(*cfg_, _read_data_header(data_header, access->read(*cfg_).header));
}

void ui_bluetooth_le_packet_setup_tree_t::_apply_test_header()
{
    // The test header lives inside the test PDU, so the whole PDU is read, patched and set back,
    // leaving its payload as stored.
    dsq::bluetooth_le_test_pdu_t pdu = cfg_->get_test_pdu();
    pdu.header = _read_data_header(test_header, pdu.header);
    cfg_->set_test_pdu(pdu);
}
