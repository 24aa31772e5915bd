/*
 * Runs the MAC-header dialog for IEEE 802.15.4. Subclasses call build_rows, which ties each field
 * row to one text of the held frame copy. update_fields copies those texts into the fields,
 * on_field_edited writes an edit straight back into the copy, and _judge checks again after each
 * change: it marks rows and lets OK through only while the whole copy passes m_check. _text finds
 * a text by its position in frame_t::visit, so text_t must list the texts in the order visit walks
 * them.
 */
#include "ui_iot_802154_dialog_mhr.h"

#include "gui/widgets/ui_push_button.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <utility>
#include <vector>

namespace {

using dsq::is_even_hex_field;
using dsq::is_hex_field;

// Pairs a test for one text with the hint a row shows when the test fails.
struct text_rule_t {
    bool (*admits)(const std::string&);
    const char* hint;
};

// The general frame's digit counts per text (the configuration's rules), with their hint.
const text_rule_t& text_rule(int text)
{
    // The table is indexed by text_t, so its nine entries follow that enum's order. For example,
    // entry 3 (text_dest_address) accepts 0, 4 or 16 hex digits.
    static const text_rule_t rules[] = {
        {[](const std::string& t) { return is_hex_field(t, {2, 4}); }, "Digits allowed: 2 or 4"},
        {[](const std::string& t) { return is_hex_field(t, {0, 2}); }, "Digits allowed: none or 2"},
        {[](const std::string& t) { return is_hex_field(t, {0, 4}); }, "Digits allowed: none or 4"},
        {[](const std::string& t) { return is_hex_field(t, {0, 4, 16}); }, "Digits allowed: none, 4 or 16"},
        {[](const std::string& t) { return is_hex_field(t, {0, 4}); }, "Digits allowed: none or 4"},
        {[](const std::string& t) { return is_hex_field(t, {0, 4, 16}); }, "Digits allowed: none, 4 or 16"},
        {[](const std::string& t) { return is_hex_field(t, {0, 10, 12, 20, 28}); },
         "Digits allowed: none, 10, 12, 20 or 28"},
        {[](const std::string& t) { return is_even_hex_field(t, 4); }, "Digits allowed: none, or an even count from 4"},
        {[](const std::string& t) { return is_even_hex_field(t, 4); }, "Digits allowed: none, or an even count from 4"},
    };
    // There is no range check, so text must be one of the nine text_t values.
    return rules[text];
}

const char* const k_too_long = "The MAC header leaves no room for the FCS of the largest frame";

} // namespace

// A null check is replaced by default_check, so m_check can always be called.
ui_iot_802154_dialog_mhr_t::ui_iot_802154_dialog_mhr_t(const frame_t& frame, bool header_on, QWidget* parent,
                                                       frame_check_t check, bool upper_case)
    : ui_iot_dialog_mhr_base_t(parent), m_frame(frame), m_header_on(header_on),
      m_check(check ? std::move(check) : frame_check_t(&default_check)), m_upper_case(upper_case)
{
}

ui_iot_802154_dialog_mhr_t::~ui_iot_802154_dialog_mhr_t() = default;

void ui_iot_802154_dialog_mhr_t::build_rows(std::initializer_list<row_t> rows, QSize size)
{
    QList<field_spec_t> specs;
    for (const row_t& row : rows) {
        specs << field_spec_t{tr(row.label), row.pattern};
        m_row_texts << row.text;
    }
    build(specs, size);
}

void ui_iot_802154_dialog_mhr_t::get_mac_header(frame_t& frame, bool& header_on) const
{
    frame = m_frame;
    header_on = m_header_on;
}

bool ui_iot_802154_dialog_mhr_t::default_check(const frame_t& frame)
{
    return frame.header.check_general() && frame.ies.check();
}

std::string& ui_iot_802154_dialog_mhr_t::_text(text_t text)
{
    // The list of pointers is rebuilt on every call. Entry n is the n-th text that visit reaches,
    // e.g. text_frame_control (0) is the first.
    std::vector<std::string*> texts;
    frame_t::visit(m_frame, [&](std::string& field) { texts.push_back(&field); });
    return *texts[std::size_t(text)];
}

void ui_iot_802154_dialog_mhr_t::update_fields()
{
    m_state_box->setCurrentText(m_state_texts.value(m_header_on));
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString text = QString::fromUtf8(_text(m_row_texts[i]).c_str());
        // Upper case changes only what the field shows. The held text keeps its case until the
        // user edits the field.
        m_fields[i]->setText(m_upper_case ? text.toUpper() : text);
        // Fields still get their texts while the header is off, but they are disabled.
        m_fields[i]->setEnabled(m_header_on);
    }
    // Judging after the fields are filled keeps the marks in step with what the rows show.
    _judge();
}

void ui_iot_802154_dialog_mhr_t::on_state_chosen(bool on)
{
    m_header_on = on;
    update_fields();
}

void ui_iot_802154_dialog_mhr_t::on_field_edited(int field, const QString& text)
{
    // The edit goes into the copy at once, so the check below sees what the user has typed so far.
    _text(m_row_texts.value(field)) = text.toUtf8().toStdString();
    _judge();
}

void ui_iot_802154_dialog_mhr_t::_judge()
{
    // Set when any row breaks its own digit rule. Only then is the length mark below skipped.
    bool marked = false;
    for (int i = 0; i < m_fields.size(); ++i) {
        const text_rule_t& rule = text_rule(m_row_texts[i]);
        const bool admitted = rule.admits(_text(m_row_texts[i]));
        mark_field(i, admitted ? QString() : tr(rule.hint));
        marked = marked || !admitted;
    }
    const bool taken = m_check(m_frame);
    // Every text within its rule but the whole refused: the header is too long for the frame,
    // which only the open-ended information elements can make it.
    if (!taken && !marked)
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_row_texts[i] >= text_header_ies && !_text(m_row_texts[i]).empty())
                mark_field(i, tr(k_too_long));
    // OK depends only on the whole-record check. The row marks are hints and do not decide it.
    set_ok_allowed(taken);
}
