/*
 * Edits the extended header of whichever extended advertising PDU the configuration holds as
 * current, in a three-column table: column 0 holds one check item per flag bit, column 1 the field
 * labels, and column 2 one editor per row. The constructor reads that PDU's record through the
 * pdu_access table and keeps a snapshot of it before any edit. Every finished edit runs
 * _apply_widget_values, which rebuilds the whole record from all the widgets and writes it back
 * through _store_extended_header. _update_widgets then reloads the record from the configuration
 * and redraws, guarded by the updating flag against re-entry. restore_snapshot writes the snapshot
 * back.
 */
#include "ui_bluetooth_le_extended_header_dialog.h"

#include "bluetooth_le_bit_fields.h"
#include "bluetooth_page_conversions.h"
#include "bluetooth_screen_texts.h"

#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_spin_box.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScroller>
#include <QtWidgets/QTableWidget>


using namespace bluetooth_page;
using cfg_t = dsq::cfg_bluetooth_le_t;
using pdu_t = dsq::bluetooth_le_extended_pdu_t;

namespace {

// Packet format value for which _update_widgets locks the CTEInfo section and its two editors.
const int k_coded = 2;
// Key of the ACAD list entry that opens the bit pattern editor in _on_acad_activated.
const int k_acad_user = 10;

// Ties a packet type value to the configuration's getter and setter for that PDU record, called as
// (cfg->*get)() and (cfg->*set)(pdu).
struct pdu_access_t {
    int type;
    pdu_t (cfg_t::*get)() const;
    void (cfg_t::*set)(pdu_t);
};

// The six extended advertising PDU types; null for any other.
const pdu_access_t* pdu_access(int type)
{
    // Static, so a returned pointer stays valid for the life of the program.
    static const pdu_access_t table[] = {
        {4, &cfg_t::get_adv_ext_ind_pdu, &cfg_t::set_adv_ext_ind_pdu},
        {5, &cfg_t::get_aux_adv_ind_pdu, &cfg_t::set_aux_adv_ind_pdu},
        {6, &cfg_t::get_aux_sync_ind_pdu, &cfg_t::set_aux_sync_ind_pdu},
        {7, &cfg_t::get_aux_chain_ind_pdu, &cfg_t::set_aux_chain_ind_pdu},
        {11, &cfg_t::get_aux_scan_rsp_pdu, &cfg_t::set_aux_scan_rsp_pdu},
        {14, &cfg_t::get_aux_connect_rsp_pdu, &cfg_t::set_aux_connect_rsp_pdu},
    };
    // Linear scan that returns the first entry with a matching type.
    for (const pdu_access_t& access : table)
        if (access.type == type)
            return &access;
    // For a type such as 0, _load_extended_header leaves extended_header unchanged and
    // _store_extended_header writes nothing.
    return nullptr;
}

// True for every type except 4, 7 and 14, non-extended types included. For example, 5 keeps the
// two ACAD rows, while 7 makes _update_widgets cut them off.
bool has_acad(int type)
{
    return type != 4 && type != 7 && type != 14;
}

// The first row of each section, by flag bit, and how many rows it spans.
const int k_section_rows[][2] = {{1, 1}, {2, 1}, {3, 2}, {5, 2}, {7, 5}, {12, 9}, {21, 1}};
// Indexed by flag bit in the same order as k_section_rows, so bit 4 is titled "AuxPtr" and starts
// at row 7.
const char* const k_section_titles[] = {"AdvA", "TargetA", "CTEInfo", "AdvDataInfo", "AuxPtr", "SyncInfo", "TxPower"};

// Given to a section's check item only when its bit in extended_header_state is set; otherwise the
// item is only selectable and its check state cannot be toggled.
const Qt::ItemFlags k_permitted = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                                  Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;

// The list must have been filled from the same texts, because the current index is turned back
// into a key through that table.
int key_of(const ui_combo_box_t* list, const bluetooth_code_texts_t& texts)
{
    return key_at(texts, list->currentIndex());
}

// Created without a parent; setCellWidget hands it to the table, which then owns it.
ui_combo_box_t* list_of(const bluetooth_code_texts_t& texts)
{
    auto* list = new ui_combo_box_t;
    fill_combo(list, texts);
    return list;
}

} // namespace

// Loading comes first so that the snapshot holds the stored record. The table must exist before
// _init_rows places items in it, and the connections come last because _init_connections finds the
// editors as children of the table.
ui_bluetooth_le_extended_header_dialog_t::ui_bluetooth_le_extended_header_dialog_t(cfg_t* cfg_, QWidget* parent)
    : ui_dialog_base_t("Extended Header", parent), cfg(cfg_)
{
    _load_extended_header();
    // For a type without an extended header, both the record and its snapshot keep their defaults,
    // and restore_snapshot then writes nothing.
    extended_header_snapshot = extended_header;
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    table_widget = new QTableWidget(this);
    _init_table();
    _init_rows();
    ok_button = add_dialog_button("OK");
    cancel_button = add_dialog_button("Cancel");
    set_content_and_buttons({table_widget}, {ok_button, cancel_button});
    resize(600, 670);
    _init_connections();
}

ui_bluetooth_le_extended_header_dialog_t::~ui_bluetooth_le_extended_header_dialog_t() = default;

void ui_bluetooth_le_extended_header_dialog_t::_init_table()
{
    QTableWidget* table = table_widget;
    table->setColumnCount(3);
    // row_count is 24: the title row, 21 field rows and the two ACAD rows.
    table->setRowCount(row_count);
    table->setSortingEnabled(false);
    table->setColumnWidth(0, 120);
    table->setColumnWidth(1, 180);
    // The editors take the rest of the width: a fixed 300 pixels would overflow the window by the
    // frame and scroll sideways. Without a frame all 24 rows fit the window's height.
    table->horizontalHeader()->setStretchLastSection(true);
    table->setFrameShape(QFrame::NoFrame);
    table->verticalHeader()->setDefaultSectionSize(26);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // No cell text is edited in place; values change only through the cell widgets and the check
    // states of the section items.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets a left-button drag scroll the table, which pairs with the per-pixel scroll modes.
    QScroller::grabGesture(table->viewport(), QScroller::LeftMouseButtonGesture);
    auto* title = new QTableWidgetItem("Extended Header");
    title->setTextAlignment(Qt::AlignCenter);
    title->setFlags(Qt::NoItemFlags);
    QFont font = title->font();
    font.setWeight(75);
    font.setPointSize(12);
    title->setFont(font);
    // The title item has no flags, so it cannot be selected, and it spans all three columns.
    table->setItem(row_title, 0, title);
    table->setRowHeight(row_title, 36);
    table->setSpan(row_title, 0, 1, 3);
}

void ui_bluetooth_le_extended_header_dialog_t::_init_rows()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    QTableWidget* table = table_widget;
    // One check item per flag bit, each at its section's first row.
    for (int bit = 0; bit < k_sections; ++bit) {
        auto* item = new QTableWidgetItem(k_section_titles[bit]);
        item->setCheckState(Qt::Unchecked);
        section_items[std::size_t(bit)] = item;
        const int row = k_section_rows[bit][0];
        const int span = k_section_rows[bit][1];
        table->setItem(row, 0, item);
        // A multi-row section spans column 0 so that column 1 can label each of its rows; a
        // one-row section needs no label and spans columns 0 and 1.
        if (span > 1)
            table->setSpan(row, 0, span, 1);
        else
            table->setSpan(row, 0, 1, 2);
    }
    // The ACAD rows carry no flag bit, so they get plain text instead of a check item.
    for (int row : {int(row_acad), int(row_acad_length)}) {
        table->setItem(row, 0, new QTableWidgetItem(row == row_acad ? "ACAD" : "ACAD Length"));
        table->setSpan(row, 0, 1, 2);
    }
    const struct {
        int row;
        const char* label;
    } labels[] = {{row_cte_time, "CTE Time"}, {row_cte_type, "CTE Type"}, {row_data_id, "Advertising Data ID"},
                  {row_set_id, "Advertising Set ID"}, {row_channel_index, "Channel Index"}, {row_ca, "CA"},
                  {row_aux_offset_units, "Offset Units"}, {row_aux_offset, "AUX Offset"}, {row_aux_phy, "AUX PHY"},
                  {row_sync_offset, "Sync Packet Offset"}, {row_sync_offset_units, "Offset Units"},
                  {row_offset_adjust, "Offset Adjust"}, {row_interval, "Interval"}, {row_chm, "ChM"},
                  {row_sca, "SCA"}, {row_access_address, "Access Address"}, {row_crc_init, "CRCInit"},
                  {row_event_counter, "Event Counter"}};
    for (const auto& label : labels)
        table->setItem(label.row, 1, new QTableWidgetItem(label.label));

    adv_a_edit = new ui_line_edit_t;
    target_a_edit = new ui_line_edit_t;
    cte_time_spin = new ui_spin_box_t;
    cte_type_list = list_of(t.cte_type);
    data_id_edit = new ui_line_edit_t;
    set_id_edit = new ui_line_edit_t;
    channel_index_spin = new ui_spin_box_t;
    ca_list = list_of(t.clock_accuracy);
    aux_offset_units_list = list_of(t.offset_units);
    aux_offset_spin = new ui_spin_box_t;
    aux_phy_list = list_of(t.aux_phy);
    sync_offset_spin = new ui_spin_box_t;
    sync_offset_units_list = list_of(t.offset_units);
    offset_adjust_spin = new ui_spin_box_t;
    interval_spin = new ui_spin_box_t;
    chm_edit = new ui_line_edit_t;
    sca_list = list_of(t.sleep_clock_accuracy);
    access_address_edit = new ui_line_edit_t;
    crc_init_edit = new ui_line_edit_t;
    event_counter_spin = new ui_spin_box_t;
    tx_power_spin = new ui_spin_box_t;
    acad_list = list_of(t.acad);
    acad_length_spin = new ui_spin_box_t;
    // The order must follow the rows: editor i goes to row row_adv_a + i, so the 23 editors fill
    // rows 1 to 23.
    const QList<QWidget*> editors = {adv_a_edit, target_a_edit, cte_time_spin, cte_type_list, data_id_edit,
                                     set_id_edit, channel_index_spin, ca_list, aux_offset_units_list,
                                     aux_offset_spin, aux_phy_list, sync_offset_spin, sync_offset_units_list,
                                     offset_adjust_spin, interval_spin, chm_edit, sca_list, access_address_edit,
                                     crc_init_edit, event_counter_spin, tx_power_spin, acad_list.data(),
                                     acad_length_spin.data()};
    for (int i = 0; i < editors.size(); ++i)
        table->setCellWidget(row_adv_a + i, 2, editors[i]);
    // Slices the editor list by section. For example, AuxPtr (bit 4) starts at row 7 and spans 5
    // rows, so mid(6, 5) gives the channel index through AUX PHY editors.
    for (int bit = 0; bit < k_sections; ++bit)
        section_editors[std::size_t(bit)] = editors.mid(k_section_rows[bit][0] - 1, k_section_rows[bit][1]);
}

void ui_bluetooth_le_extended_header_dialog_t::_init_connections()
{
    // findChildren searches recursively, so it finds the editors that setCellWidget placed under
    // the table.
    for (ui_line_edit_t* edit : table_widget->findChildren<ui_line_edit_t*>())
        connect(edit, &QLineEdit::editingFinished, this, [this] { _apply_widget_values(); });
    for (ui_spin_box_t* spin : table_widget->findChildren<ui_spin_box_t*>())
        connect(spin, &QAbstractSpinBox::editingFinished, this, [this] { _apply_widget_values(); });
    // acad_list is skipped so that its activation runs only _on_acad_activated, which applies the
    // values itself.
    for (ui_combo_box_t* list : table_widget->findChildren<ui_combo_box_t*>())
        if (list != acad_list)
            connect(list, QOverload<int>::of(&QComboBox::activated), this, [this] { _apply_widget_values(); });
    connect(acad_list, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { _on_acad_activated(index); });
    // Clicking a section's check item changes its check state, and the apply that follows turns
    // the check states into flag bits.
    connect(table_widget, &QTableWidget::cellClicked, this, [this] { _apply_widget_values(); });
    // Accepting keeps what is already written, since every edit has gone to the configuration.
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, [this] { _on_cancel_clicked(); });
}

// Returns null for row 0 and for any row at or past rowCount. Once the ACAD rows are cut, rowCount
// is 22, so rows 22 and 23 also give null.
QWidget* ui_bluetooth_le_extended_header_dialog_t::get_editor(int row) const
{
    return row > row_title && row < table_widget->rowCount() ? table_widget->cellWidget(row, 2) : nullptr;
}

// The type is read again on every load, and only the six extended types replace extended_header.
void ui_bluetooth_le_extended_header_dialog_t::_load_extended_header()
{
    advertising_packet_type = cfg->get_advertising_packet_type();
    if (const pdu_access_t* access = pdu_access(advertising_packet_type))
        extended_header = (cfg->*access->get)();
}

// Does nothing when the current type has no extended header.
void ui_bluetooth_le_extended_header_dialog_t::_store_extended_header(const pdu_t& header)
{
    const pdu_access_t* access = pdu_access(advertising_packet_type);
    if (!access)
        return;
    pdu_t pdu = header;
    // Keeps the PDU header that is stored now, not the one read at load time, so the dialog only
    // writes the other fields of the record.
    pdu.header = (cfg->*access->get)().header;
    (cfg->*access->set)(pdu);
}

// Redraws from the configuration before the dialog appears, so it shows the values stored at that
// moment.
void ui_bluetooth_le_extended_header_dialog_t::showEvent(QShowEvent* event)
{
    _update_widgets();
    ui_dialog_base_t::showEvent(event);
}

void ui_bluetooth_le_extended_header_dialog_t::_update_widgets()
{
    // Guards against re-entry: this method runs from _apply_widget_values, and a disabled focused
    // editor would otherwise call that again.
    if (updating)
        return;
    updating = true;
    // Reloads the record so the widgets show what the configuration actually kept.
    _load_extended_header();
    // Bit n of flags marks section n as present; bit n of extended_header_state marks it as
    // toggleable. For example, flags 0b0000101 checks AdvA and CTEInfo and enables only their
    // three editors.
    const std::uint8_t flags = extended_header.extended_header_flags;
    const std::uint8_t permitted = extended_header.extended_header_state;
    for (int bit = 0; bit < k_sections; ++bit) {
        const bool present = flags & (1u << bit);
        QTableWidgetItem* item = section_items[std::size_t(bit)];
        item->setCheckState(present ? Qt::Checked : Qt::Unchecked);
        item->setFlags(permitted & (1u << bit) ? k_permitted : Qt::ItemIsSelectable);
        for (QWidget* editor : section_editors[std::size_t(bit)])
            editor->setEnabled(present);
    }
    _show_values();
    // Runs after the loop, so that for this format the CTE rows stay locked whatever the flags
    // say.
    if (cfg->get_packet_format() == k_coded) {
        // LE Coded carries no CTE.
        section_items[2]->setFlags(Qt::ItemIsSelectable);
        cte_time_spin->setEnabled(false);
        cte_type_list->setEnabled(false);
    }
    // Removing rows 22 and 23 destroys their widgets, so the QPointer members become null and the
    // ACAD steps in _show_values and _apply_widget_values are skipped.
    if (!has_acad(advertising_packet_type))
        table_widget->setRowCount(row_acad);
    updating = false;
}

void ui_bluetooth_le_extended_header_dialog_t::_show_values()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    const pdu_t& h = extended_header;
    // The last argument of set_hex_value is the digit count: 12 for the addresses here, 3 and 1
    // for the two ADI parts, 10 for ChM, 8 for the access address and 6 for CRCInit.
    adv_a_edit->set_hex_value(h.adv_a, 12);
    target_a_edit->set_hex_value(h.target_a, 12);
    // CTEInfo, ADI, AuxPtr and the sync offset word are packed values; each is split into its
    // parts for the editors.
    const cte_info_fields_t cte = unpack_cte_info(h.cte_info);
    cte_time_spin->setValue(int(cte.cte_time));
    select_key(cte_type_list, t.cte_type, int(cte.cte_type));
    const adv_data_info_fields_t adi = unpack_adv_data_info(h.adi);
    data_id_edit->set_hex_value(quint64(adi.data_id), 3);
    set_id_edit->set_hex_value(quint64(adi.set_id), 1);
    const aux_ptr_fields_t aux = unpack_aux_ptr(h.aux_ptr);
    channel_index_spin->setValue(int(aux.channel_index));
    select_key(ca_list, t.clock_accuracy, int(aux.ca));
    select_key(aux_offset_units_list, t.offset_units, int(aux.offset_units));
    aux_offset_spin->setValue(int(aux.aux_offset));
    select_key(aux_phy_list, t.aux_phy, int(aux.aux_phy));
    const sync_offset_fields_t sync = unpack_sync_offset(h.sync_info.offset_word);
    sync_offset_spin->setValue(int(sync.offset));
    select_key(sync_offset_units_list, t.offset_units, int(sync.offset_units));
    offset_adjust_spin->setValue(int(sync.offset_adjust));
    interval_spin->setValue(h.sync_info.interval);
    chm_edit->set_hex_value(h.sync_info.ch_m, 10);
    select_key(sca_list, t.sleep_clock_accuracy, int(h.sync_info.sca));
    access_address_edit->set_hex_value(h.sync_info.aa, 8);
    crc_init_edit->set_hex_value(h.sync_info.crc_init, 6);
    event_counter_spin->setValue(h.sync_info.event_counter);
    tx_power_spin->setValue(h.tx_power);
    // The ACAD editors exist only while their rows do.
    if (acad_list && acad_length_spin) {
        select_key(acad_list.data(), t.acad, int(h.acad.data_payload_type));
        acad_length_spin->setValue(h.acad.data_payload_length);
    }
}

void ui_bluetooth_le_extended_header_dialog_t::_apply_widget_values()
{
    // Returns while the widgets are being set, or when takes_edits() reports false.
    if (updating || !takes_edits())
        return;
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    pdu_t& h = extended_header;
    // Any check state other than Unchecked counts as present. For example, checking AdvA (bit 0)
    // and AuxPtr (bit 4) gives flags 0x11.
    std::uint8_t flags = 0;
    for (int bit = 0; bit < k_sections; ++bit)
        if (section_items[std::size_t(bit)]->checkState() != Qt::Unchecked)
            flags |= std::uint8_t(1u << bit);
    h.extended_header_flags = flags;
    // Every field is rebuilt from its widget, not only the one that was edited, so the fields of
    // disabled sections are written too.
    h.adv_a = hex_text_value(adv_a_edit->text());
    h.target_a = hex_text_value(target_a_edit->text());
    h.adi = pack_adv_data_info({hex_text_to<long long>(data_id_edit->text()), hex_text_to<long long>(set_id_edit->text())});
    h.sync_info.ch_m = hex_text_value(chm_edit->text());
    h.sync_info.aa = hex_text_to<dsq::uint32>(access_address_edit->text());
    h.sync_info.crc_init = hex_text_to<dsq::uint32>(crc_init_edit->text());
    h.tx_power = saturate<std::int8_t>(tx_power_spin->value());
    h.cte_info = pack_cte_info({cte_time_spin->value(), key_of(cte_type_list, t.cte_type)});
    h.aux_ptr = pack_aux_ptr({channel_index_spin->value(), key_of(ca_list, t.clock_accuracy),
                              key_of(aux_offset_units_list, t.offset_units), aux_offset_spin->value(),
                              key_of(aux_phy_list, t.aux_phy)});
    h.sync_info.offset_word = pack_sync_offset(
        {sync_offset_spin->value(), key_of(sync_offset_units_list, t.offset_units), offset_adjust_spin->value()});
    h.sync_info.interval = saturate<std::uint16_t>(interval_spin->value());
    h.sync_info.sca = dsq::uint32(key_of(sca_list, t.sleep_clock_accuracy));
    h.sync_info.event_counter = saturate<std::uint16_t>(event_counter_spin->value());
    if (acad_list && acad_length_spin) {
        h.acad.data_payload_type = key_of(acad_list.data(), t.acad);
        h.acad.data_payload_length = saturate<std::uint8_t>(acad_length_spin->value());
    }
    // Writing and then redrawing means the widgets end up showing what the configuration stored.
    _store_extended_header(h);
    _update_widgets();
}

// For the user-defined key, a modal bit pattern editor opens first, and its pattern is stored only
// when the editor is accepted.
void ui_bluetooth_le_extended_header_dialog_t::_on_acad_activated(int index)
{
    if (key_at(bluetooth_screen_texts().acad, index) == k_acad_user) {
        ui_dialog_custom_bit_pattern_editor_t editor(find_main_window());
        editor.set_bit_pattern(QString::fromUtf8(cfg->get_acdc_user_defined_bits().c_str()));
        // Bits over the configuration's cap are refused and the stored bits stay.
        if (editor.exec() == QDialog::Accepted)
            cfg->set_acdc_user_defined_bits(editor.get_bit_pattern().toUtf8().toStdString());
    }
    // Runs whether or not the editor was accepted, so the key chosen in the list is always
    // written.
    _apply_widget_values();
}

void ui_bluetooth_le_extended_header_dialog_t::_on_cancel_clicked()
{
    reject();
}

// Writes back the record taken in the constructor; the stored PDU header is left as it is by
// _store_extended_header.
void ui_bluetooth_le_extended_header_dialog_t::restore_snapshot()
{
    _store_extended_header(extended_header_snapshot);
}

// Return or Enter clicks a focused push button, then moves focus on. Any other key is ignored and
// never reaches the base class, so Escape cannot close the dialog.
void ui_bluetooth_le_extended_header_dialog_t::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        // Escape included: the dialog closes only through its buttons.
        event->ignore();
        return;
    }
    if (auto* button = qobject_cast<ui_push_button_t*>(focusWidget()))
        button->click();
    // Moving focus off an editor finishes its edit, which writes the value.
    focusNextPrevChild(true);
}
