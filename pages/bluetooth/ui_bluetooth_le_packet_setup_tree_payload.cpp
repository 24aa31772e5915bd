// The "PDU Payload Setting" node: the payload pages built from their row tables, one show and one
// apply routine for the advertising pages and one for the control pages, the LL_Data page, the
// user-bit editor and the extended-header dialog.
#include "ui_bluetooth_le_packet_setup_tree.h"

#include "bluetooth_le_pdu_fields.h"
#include "bluetooth_page_conversions.h"
#include "bluetooth_screen_texts.h"
#include "bluetooth_tree_rows.h"
#include "ui_bluetooth_le_extended_header_dialog.h"

#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace bluetooth_page;
using dsq::bluetooth_le_payload_distribution_t;

namespace {

const char* const k_payload_node = "PDU Payload Setting";

// The extended advertising page: its "AdvMode" entries and the rows of AdvData.
const int k_adv_mode_row = 0;
// Indexes into the extended advertising page's rows: _update_extended_adv_page casts row 0 to a
// combo and indexes rows 2 and 3 unchecked, so that page's row table must match.
const int k_adv_data_rows[] = {2, 3};

bool is_control_page(int page)
{
    // Pages numbered above le_ll_data_page route to _apply_control_page, the others to
    // _apply_advertising_payload; the LL data page wires its own handlers.
    return page > le_ll_data_page;
}

int shown_int(std::uint64_t value)
{
    // Caps 64-bit fields for an int spin box: 5000000000 shows as 2147483647 rather than wrapping.
    return int(std::min<std::uint64_t>(value, INT_MAX));
}

// The sources whose continuous flag decides whether repetition and length apply.
bool is_pseudo_random(int payload_type)
{
    // Used to enable Data Continuous and to decide whether Data Length and Data Repetition are
    // editable.
    return payload_type == dsq::k_le_prbs9 || payload_type == dsq::k_le_prbs15 || payload_type == dsq::k_le_pn9 ||
           payload_type == dsq::k_le_pn15;
}

} // namespace

void ui_bluetooth_le_packet_setup_tree_t::_init_pdu_payload_node()
{
    payload_container = new QWidget;
    payload_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pdu_payload_stack = new QStackedLayout(payload_container);
    // Pages are built in page order, so slot n of payload_pages is page n; each gets a fixed
    // height from its size hint so the fixed-size container can follow the shown page.
    for (int page = 0; page < le_payload_page_count; ++page) {
        if (page == le_ll_data_page)
            _init_ll_data_page();
        else
            _init_payload_page(page);
        QWidget* widget = payload_pages[std::size_t(page)].widget;
        widget->setFixedHeight(widget->sizeHint().height());
        pdu_payload_stack->addWidget(widget);
    }
    add_node(k_payload_node, payload_container);
}

void ui_bluetooth_le_packet_setup_tree_t::_init_payload_page(int page)
{
    payload_page_t& built = payload_pages[std::size_t(page)];
    built.widget = new QWidget(payload_container);
    auto* grid = new ui_grid_layout_t;
    int cell = 0;
    // Rows are pushed in spec order, so rows[i] pairs with spec i and with field i in
    // _update_page_fields and _read_page_fields.
    for (const le_row_spec_t& spec : le_payload_page_rows(page)) {
        QWidget* row = nullptr;
        switch (spec.kind) {
        case le_row_kind_t::hex:
            row = new ui_line_widget_t(spec.label);
            break;
        case le_row_kind_t::list:
            row = combo_row(spec.label, *spec.texts);
            break;
        case le_row_kind_t::bytes:
            row = read_only_row(spec.label);
            break;
        default:
            // Any other kind becomes a spin row; opcode rows are disabled, so only a refresh sets
            // them, and the second argument is true only for count rows.
            row = spin_row(spec.label, spec.kind == le_row_kind_t::count);
            row->setEnabled(spec.kind != le_row_kind_t::opcode);
            break;
        }
        place(grid, row, cell / 2, cell % 2);
        ++cell;
        built.rows.push_back(row);
        _connect_payload_row(page, row, spec);
    }
    if (page == le_ll_opcode_only_page) {
        // "Opcode" keeps the left half of the node.
        grid->addWidget(new QWidget, 0, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
    built.widget->setLayout(grid);
}

void ui_bluetooth_le_packet_setup_tree_t::_connect_payload_row(int page, QWidget* row, const le_row_spec_t& spec)
{
    // Chosen by page at connect time; both targets re-check that the page still matches the
    // current packet type before writing.
    const std::function<void()> apply = [this, page] {
        if (is_control_page(page))
            _apply_control_page(page);
        else
            _apply_advertising_payload(page);
    };
    switch (spec.kind) {
    case le_row_kind_t::hex: {
        auto* line = static_cast<ui_line_widget_t*>(row);
        // Hex text is applied once editing finishes, through apply_edit, not on every keystroke.
        connect(line->line_edit, &QLineEdit::editingFinished, this, [this, apply] { apply_edit(apply); });
        break;
    }
    case le_row_kind_t::list:
        // Only a list whose texts are the acad table offers USER, so only it opens the user-bit
        // editor, before the apply that stores the choice.
        if (spec.texts == &bluetooth_screen_texts().acad)
            connect_combo(static_cast<ui_combo_widget_t*>(row), [this, apply](int index) {
                _edit_user_bits(index);
                apply();
            });
        else
            connect_combo(static_cast<ui_combo_widget_t*>(row), [apply](int) { apply(); });
        break;
    case le_row_kind_t::bytes:
        // Byte-count rows hold no editable value; they open the extended-header dialog instead of
        // applying.
        connect_dialog_field(this, static_cast<ui_line_widget_t*>(row)->line_edit,
                             [this] { _open_extended_header_dialog(); });
        break;
    default:
        connect_spin(static_cast<ui_spin_widget_t*>(row), [apply](int) { apply(); });
        break;
    }
}

void ui_bluetooth_le_packet_setup_tree_t::_init_ll_data_page()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    payload_distribution = combo_row("Payload Distribution", t.payload_distribution);
    ll_payload_data = new ui_combo_widget_t("Payload Data"); // filled by the refresh, per channel
    data_continuous = combo_row("Data Continuous", t.on_off);
    ll_data_length = spin_row("Data Length ");
    data_repetition = line_row("Data Repetition", line_value_number);
    full_packets = spin_row("Number Of Full Packets");
    partial_packets = spin_row("Number Of Partial Packets");
    padding_packets = spin_row("Number Of Padding Packets");
    payload_page_t& built = payload_pages[le_ll_data_page];
    built.widget = new QWidget(payload_container);
    // built.rows gives this page the same shape as table-built pages; the grid places them two per
    // row, e.g. cell 5 (Number Of Full Packets) at row 2, column 1.
    built.rows = {payload_distribution, ll_payload_data, data_continuous, ll_data_length,
                  data_repetition,      full_packets,    partial_packets, padding_packets};
    auto* grid = new ui_grid_layout_t;
    for (std::size_t cell = 0; cell < built.rows.size(); ++cell)
        place(grid, built.rows[cell], int(cell / 2), int(cell % 2));
    built.widget->setLayout(grid);
    const auto apply = [this](int) { _apply_ll_data_page(); };
    connect_combo(payload_distribution, apply);
    // Choosing USER here also opens the user-bit editor before the page is applied.
    connect_combo(ll_payload_data, [this](int index) {
        _edit_user_bits(index);
        _apply_ll_data_page();
    });
    connect_combo(data_continuous, apply);
    for (ui_spin_widget_t* row : {ll_data_length, full_packets, partial_packets, padding_packets})
        connect_spin(row, apply);
    connect_line(data_repetition, [this](double) { _apply_ll_data_page(); });
}

void ui_bluetooth_le_packet_setup_tree_t::_show_payload_page(int page)
{
    show_stack_page(pdu_payload_stack, payload_container, payload_pages[std::size_t(page)].widget);
}

void ui_bluetooth_le_packet_setup_tree_t::_update_advertising_view()
{
    const int type = cfg_->get_advertising_packet_type();
    select_key(adv_packet_type, bluetooth_screen_texts().le_adv_pdu_type, type);
    const int page = le_adv_payload_page(type);
    const le_adv_pdu_access_t* access = le_adv_pdu_access(type);
    // A type with no payload page or accessor returns before any page switch, so the previously
    // shown pages stay.
    if (page < 0 || !access)
        return;
    const auto view = access->read(*cfg_);
    _update_advertising_header(view.header);
    _update_page_fields(page, view.fields);
    // Only the extended page needs per-type row and entry enabling on top of the stored values.
    if (page == le_extended_adv_page)
        _update_extended_adv_page(type);
    _show_payload_page(page);
    // The advertising channel always uses the advertising header page.
    _show_header_page(advertising_header_page);
}

void ui_bluetooth_le_packet_setup_tree_t::_update_extended_adv_page(int type)
{
    const std::vector<QWidget*>& rows = payload_pages[le_extended_adv_page].rows;
    // ADV_EXT_IND and AUX_CONNECT_RSP carry no AdvData.
    const bool adv_data = type != dsq::k_adv_ext_ind && type != dsq::k_aux_connect_rsp;
    for (int row : k_adv_data_rows)
        rows[std::size_t(row)]->setEnabled(adv_data);
    // Only these two may be connectable or scannable.
    const bool any_mode = type == dsq::k_adv_ext_ind || type == dsq::k_aux_adv_ind;
    ui_combo_box_t* modes = static_cast<ui_combo_widget_t*>(rows[k_adv_mode_row])->combo_box;
    // Entries 1 and 2 are switched by index; entry 0 is never disabled here.
    modes->set_item_enabled(1, any_mode);
    modes->set_item_enabled(2, any_mode);
}

void ui_bluetooth_le_packet_setup_tree_t::_update_data_view()
{
    const int type = cfg_->get_data_packet_type();
    select_key(data_packet_type, bluetooth_screen_texts().le_data_pdu_type, type);
    const le_data_pdu_access_t* access = le_data_pdu_access(type);
    // An accessor is required even for LL_Data, whose values are read through get_ll_data_pdu
    // instead.
    if (!access)
        return;
    const int page = le_data_payload_page(type);
    if (type == dsq::k_ll_data) {
        const dsq::bluetooth_le_ll_data_pdu_t pdu = cfg_->get_ll_data_pdu();
        _update_data_header(pdu.header);
        // false picks the advertising-channel sources (acad) and keeps Padding visible.
        _update_ll_data_page(pdu.payload, false);
    } else {
        const auto view = access->read(*cfg_);
        _update_data_header(view.header);
        _update_page_fields(page, view.fields);
    }
    _show_header_page(data_header_page);
    _show_payload_page(page);
}

void ui_bluetooth_le_packet_setup_tree_t::_update_page_fields(int page, const std::vector<std::uint64_t>& fields)
{
    const std::vector<le_row_spec_t>& specs = le_payload_page_rows(page);
    const std::vector<QWidget*>& rows = payload_pages[std::size_t(page)].rows;
    // Walks the shorter of rows and fields, so extra entries on either side are ignored; a bytes
    // row shows e.g. 12 as "12 Bytes", read-only.
    for (std::size_t i = 0; i < rows.size() && i < fields.size(); ++i) {
        const std::uint64_t value = fields[i];
        switch (specs[i].kind) {
        case le_row_kind_t::hex:
            static_cast<ui_line_widget_t*>(rows[i])->line_edit->set_hex_value(value, specs[i].digits);
            break;
        case le_row_kind_t::list:
            select_key(static_cast<ui_combo_widget_t*>(rows[i]), *specs[i].texts, int(value));
            break;
        case le_row_kind_t::bytes:
            static_cast<ui_line_widget_t*>(rows[i])->line_edit->set_display_text(
                QString::number(qulonglong(value)) + " Bytes", true);
            break;
        case le_row_kind_t::flag:
            show_flag(static_cast<ui_spin_widget_t*>(rows[i]), value != 0);
            break;
        default:
            static_cast<ui_spin_widget_t*>(rows[i])->spin_box->setValue(shown_int(value));
            break;
        }
    }
}

std::vector<std::uint64_t> ui_bluetooth_le_packet_setup_tree_t::_read_page_fields(int page,
                                                                                  std::vector<std::uint64_t> stored) const
{
    const std::vector<le_row_spec_t>& specs = le_payload_page_rows(page);
    const std::vector<QWidget*>& rows = payload_pages[std::size_t(page)].rows;
    // stored is a copy; bytes rows and any fields past the last row keep the stored value, so the
    // result can be written straight back.
    for (std::size_t i = 0; i < rows.size() && i < stored.size(); ++i) {
        switch (specs[i].kind) {
        case le_row_kind_t::hex:
            stored[i] = hex_text_value(static_cast<ui_line_widget_t*>(rows[i])->line_edit->text());
            break;
        case le_row_kind_t::list: {
            const int index = static_cast<ui_combo_widget_t*>(rows[i])->combo_box->currentIndex();
            // A negative key from key_at is stored as 0.
            stored[i] = std::uint64_t(std::max(0, key_at(*specs[i].texts, index)));
            break;
        }
        case le_row_kind_t::bytes: // shown only: the stored value goes back
            break;
        case le_row_kind_t::flag:
            stored[i] = flag_value(static_cast<ui_spin_widget_t*>(rows[i])) ? 1 : 0;
            break;
        default:
            stored[i] = spin_value(static_cast<ui_spin_widget_t*>(rows[i]));
            break;
        }
    }
    return stored;
}

void ui_bluetooth_le_packet_setup_tree_t::_apply_advertising_payload(int page)
{
    const int type = cfg_->get_advertising_packet_type();
    const le_adv_pdu_access_t* access = le_adv_pdu_access(type);
    // Read-modify-write on the current type only: a signal from a page that is not the current
    // type's page is dropped.
    if (!access || le_adv_payload_page(type) != page)
        return;
    access->write_fields(*cfg_, _read_page_fields(page, access->read(*cfg_).fields));
}

void ui_bluetooth_le_packet_setup_tree_t::_apply_control_page(int page)
{
    const int type = cfg_->get_data_packet_type();
    const le_data_pdu_access_t* access = le_data_pdu_access(type);
    // Same guard as the advertising apply, keyed on the data packet type.
    if (!access || le_data_payload_page(type) != page)
        return;
    access->write_fields(*cfg_, _read_page_fields(page, access->read(*cfg_).fields));
}

void ui_bluetooth_le_packet_setup_tree_t::_update_ll_data_page(const bluetooth_le_payload_distribution_t& payload,
                                                               bool test)
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    // The test channel lists its own sources and has no padding packet; the combo is refilled on
    // each update before its key is selected.
    const bluetooth_code_texts_t& sources = test ? t.le_test_payload : t.acad;
    fill_combo(ll_payload_data, sources);
    select_key(ll_payload_data, sources, payload.payload_data);
    padding_packets->setVisible(!test);
    select_key(payload_distribution, t.payload_distribution, payload.payload_distribution);
    select_key(data_continuous, t.on_off, payload.data_continuous);
    ll_data_length->spin_box->setValue(shown_int(payload.data_length));
    data_repetition->line_edit->set_value(payload.data_repetition, 3, QString());
    full_packets->spin_box->setValue(shown_int(payload.number_of_full_packets));
    show_flag(partial_packets, payload.number_of_partial_packets != 0);
    // Partial and padding counts are shown as flags: any nonzero count shows on.
    show_flag(padding_packets, payload.number_of_padding_packets != 0);
    // Derived by the configuration.
    full_packets->setEnabled(false);
    partial_packets->setEnabled(false);
    const bool multiple = payload.payload_distribution != bluetooth_le_payload_distribution_t::k_single_packet;
    const bool pseudo_random = is_pseudo_random(payload.payload_data);
    // Length and repetition are editable only for several packets, unless a pseudo-random source
    // runs continuously: several PRBS9 packets with Continuous on disable both and enable
    // Continuous; a single packet disables Continuous, Length, Repetition and Padding.
    const bool sized = multiple && !(pseudo_random && payload.data_continuous);
    data_continuous->setEnabled(multiple && pseudo_random);
    data_repetition->setEnabled(sized);
    ll_data_length->setEnabled(sized);
    padding_packets->setEnabled(multiple);
}

void ui_bluetooth_le_packet_setup_tree_t::_apply_ll_data_page()
{
    const bool test = cfg_->get_channel_type() == dsq::k_le_test;
    const bool ll_data = cfg_->get_channel_type() == dsq::k_le_data && cfg_->get_data_packet_type() == dsq::k_ll_data;
    // Only the test channel and the data channel with LL_Data own this page; edits arriving on any
    // other channel are dropped.
    if (!test && !ll_data)
        return;
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    const auto read = [&](bluetooth_le_payload_distribution_t& p) {
        p.payload_distribution = key_at(t.payload_distribution, payload_distribution->combo_box->currentIndex());
        // The source key is read from the same list _update_ll_data_page filled for this channel.
        p.payload_data = key_at(test ? t.le_test_payload : t.acad, ll_payload_data->combo_box->currentIndex());
        p.data_continuous = data_continuous->combo_box->currentIndex() == 1;
        p.data_length = saturate<dsq::uint32>(ll_data_length->spin_box->value());
        const double repetition = data_repetition->line_edit->get_value();
        // A non-finite repetition leaves the stored one, so an unreadable entry writes nothing.
        if (std::isfinite(repetition))
            p.data_repetition = repetition;
        p.number_of_full_packets = saturate<dsq::uint32>(full_packets->spin_box->value());
        // Partial and padding are stored as 0 or 1 from the flag rows, and the partial length is
        // reset to 0 on every apply.
        p.number_of_partial_packets = flag_value(partial_packets) ? 1 : 0;
        p.number_of_padding_packets = flag_value(padding_packets) ? 1 : 0;
        p.partial_packets_length = 0;
    };
    if (test) {
        dsq::bluetooth_le_test_pdu_t pdu = cfg_->get_test_pdu();
        read(pdu.payload);
        // Only the payload is replaced; the PDU's stored header goes back unchanged.
        cfg_->set_test_pdu(pdu);
    } else {
        dsq::bluetooth_le_ll_data_pdu_t pdu = cfg_->get_ll_data_pdu();
        read(pdu.payload);
        cfg_->set_ll_data_pdu(pdu);
    }
}

void ui_bluetooth_le_packet_setup_tree_t::_edit_user_bits(int row)
{
    const bluetooth_code_texts_t& sources = bluetooth_screen_texts().acad;
    // row is a combo index into the acad list; on the test channel the combo holds the test
    // sources instead, so the index is not looked up there.
    if (row < 0 || row >= sources.size() || cfg_->get_channel_type() == dsq::k_le_test)
        return;
    // Any source other than USER needs no bits.
    if (key_at(sources, row) != dsq::k_le_user)
        return;
    // The editor opens modal over the main window, seeded with the stored bits.
    ui_dialog_custom_bit_pattern_editor_t editor(find_main_window());
    editor.set_bit_pattern(QString::fromUtf8(cfg_->get_user_defined_bits().c_str()));
    // Bits the configuration refuses leave the stored ones; USER is chosen either way.
    if (editor.exec() == QDialog::Accepted)
        cfg_->set_user_defined_bits(editor.get_bit_pattern().toUtf8().toStdString());
}

void ui_bluetooth_le_packet_setup_tree_t::_open_extended_header_dialog()
{
    // Ignored while refreshing, so redrawing the tree cannot open the dialog, and when no
    // configuration is attached.
    if (is_refreshing() || !cfg_)
        return;
    {
        // The dialog writes the current PDU's extended header itself and restores it on Cancel.
        ui_bluetooth_le_extended_header_dialog_t dialog(cfg_, find_main_window());
        dialog.exec();
    }
    // The dialog is destroyed at the end of its scope, before the whole tree is redrawn from what
    // it wrote.
    refresh_from_cfg();
}
