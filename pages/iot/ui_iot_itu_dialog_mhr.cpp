/*
 * Edits copies of a G.9959 MAC header and two on/off states taken at construction. Typed field
 * text goes into the copy through _text, which maps each field number to one header member. The
 * state box and the Sequence Number label cell change the held states and then redisplay
 * everything through update_fields. After every display and every edit, _judge marks the empty
 * fields and sets whether OK is offered. get_mac_header hands the held copies back.
 */
#include "ui_iot_itu_dialog_mhr.h"

#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>

namespace {

// These icons show the sequence-number state on its label cell.
const char* const k_checked_icon = ":/image/widget/check_box/checked_rest.svg";
const char* const k_unchecked_icon = ":/image/widget/check_box/unchecked_rest.svg";

// The label cell gets these flags while the header is on. When it is off, it drops to selectable
// only, which shows it disabled.
const Qt::ItemFlags k_default_item_flags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                                           Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;

} // namespace

ui_iot_itu_dialog_mhr_t::ui_iot_itu_dialog_mhr_t(const header_t& header, const bool& sequence_number_on,
                                                 const bool& header_on, QWidget* parent)
    : ui_iot_dialog_mhr_base_t(parent), m_header(header), m_sequence_number_on(sequence_number_on),
      m_header_on(header_on)
{
    // The fields are listed in field_t order. Each pattern allows twice the octet count in
    // hexadecimal digits: Home ID's 4 octets give {0,8}.
    build({{tr("Home ID (Octets: 4)"), "[A-Fa-f0-9]{0,8}"},
           {tr("Source Node ID (Octets: 1)"), "[A-Fa-f0-9]{0,2}"},
           {tr("Frame Control (Octets: 2)"), "[A-Fa-f0-9]{0,4}"},
           {tr("Length (Octets: 1)"), "[A-Fa-f0-9]{0,2}"},
           {tr("Sequence Number (Octets: 1)"), "[A-Fa-f0-9]{0,2}"},
           {tr("Destination Node ID (Octets: 1)"), "[A-Fa-f0-9]{0,2}"}},
          QSize(600, 340));
    // The row is found by its label text, which gives 5 (field_sequence_number 4, plus the state
    // row).
    m_sequence_number_row = m_row_labels.indexOf(tr("Sequence Number (Octets: 1)"));
    get_field(field_length)->setEnabled(false);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) { _on_cell_clicked(row, column); });
}

ui_iot_itu_dialog_mhr_t::~ui_iot_itu_dialog_mhr_t() = default;

void ui_iot_itu_dialog_mhr_t::get_mac_header(header_t& header, bool& sequence_number_on, bool& header_on) const
{
    header = m_header;
    sequence_number_on = m_sequence_number_on;
    header_on = m_header_on;
}

// The default branch serves Destination Node ID and any other index.
std::string& ui_iot_itu_dialog_mhr_t::_text(int field)
{
    switch (field) {
    case field_home_id:
        return m_header.home_id;
    case field_source_node_id:
        return m_header.source_node_id;
    case field_frame_control:
        return m_header.frame_control;
    case field_length:
        return m_header.length;
    case field_sequence_number:
        return m_header.sequence_number;
    default:
        return m_header.destination_node_id;
    }
}

void ui_iot_itu_dialog_mhr_t::update_fields()
{
    m_state_box->setCurrentText(m_state_texts.value(m_header_on));
    // Every editor first follows the header state, then the next two lines override Length and
    // Sequence Number.
    for (int field = 0; field < m_fields.size(); ++field) {
        m_fields[field]->setText(QString::fromUtf8(_text(field).c_str()));
        m_fields[field]->setEnabled(m_header_on);
    }
    m_fields[field_length]->setEnabled(false);
    // Sequence Number is editable only while both the header and the sequence number are on.
    m_fields[field_sequence_number]->setEnabled(m_header_on && m_sequence_number_on);
    QTableWidgetItem* label = m_table->item(m_sequence_number_row, 0);
    label->setIcon(QIcon(m_sequence_number_on ? k_checked_icon : k_unchecked_icon));
    label->setFlags(m_header_on ? k_default_item_flags : Qt::ItemIsSelectable);
    // Every redisplay is judged again.
    _judge();
}

void ui_iot_itu_dialog_mhr_t::on_state_chosen(bool on)
{
    m_header_on = on;
    update_fields();
}

void ui_iot_itu_dialog_mhr_t::on_field_edited(int field, const QString& text)
{
    // Length is derived by the configuration: whatever stands in it is never taken.
    if (field == field_length)
        return;
    // The text is stored as typed, so a cleared editor leaves an empty member that _judge then
    // marks.
    _text(field) = text.toUtf8().toStdString();
    _judge();
}

void ui_iot_itu_dialog_mhr_t::_on_cell_clicked(int row, int column)
{
    // The click is ignored while the header is off, in column 1, and on any other row.
    if (!m_header_on || column != 0 || row != m_sequence_number_row)
        return;
    m_sequence_number_on = !m_sequence_number_on;
    update_fields();
}

void ui_iot_itu_dialog_mhr_t::_judge()
{
    // The configuration reads the five edited fields as numbers and keeps its whole header when
    // one holds no digit.
    static const char* const hints[] = {"Digits allowed: 1 to 8", "Digits allowed: 1 or 2", "Digits allowed: 1 to 4",
                                        "", "Digits allowed: 1 or 2", "Digits allowed: 1 or 2"};
    // The fields are checked whatever the header state. Length's hint is empty and the field is
    // skipped, so it is never marked. A cleared Home ID, for example, is marked "Digits allowed: 1
    // to 8" and OK is withheld.
    bool taken = true;
    for (int field = 0; field < m_fields.size(); ++field) {
        const bool empty = field != field_length && _text(field).empty();
        mark_field(field, empty ? tr(hints[field]) : QString());
        taken = taken && !empty;
    }
    set_ok_allowed(taken);
}
