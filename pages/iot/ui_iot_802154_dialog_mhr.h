#pragma once
// The MAC-header dialog of the IEEE 802.15.4 pages over a copy of the general MAC frame record and
// the MAC header state. Each field row edits one of the record's nine texts; texts without a row
// pass through unchanged. OK is offered only while the copy passes the configuration's own check
// (by default the record's digit-count rules), so a record the configuration would refuse is
// never handed back; a field that breaks its rule is marked with the digit counts it admits.
#include "ui_iot_dialog_mhr_base.h"

#include "engines/iot/mac_frame_records.h"

#include <functional>
#include <string>

class ui_iot_802154_dialog_mhr_t : public ui_iot_dialog_mhr_base_t {
public:
    using frame_t = dsq::mac_general_frame_t;
    // Whether the configuration takes a record (cfg.check_general_mac_frame).
    using frame_check_t = std::function<bool(const frame_t&)>;

    // The record's texts in send order (mac_general_frame_t::visit).
    enum text_t : int {
        text_frame_control = 0, text_sequence_number, text_dest_pan_id, text_dest_address, text_src_pan_id,
        text_src_address, text_aux_security_header, text_header_ies, text_payload_ies
    };

    ~ui_iot_802154_dialog_mhr_t() override;

    // Copies the held record and state into the caller's.
    void get_mac_header(frame_t& frame, bool& header_on) const;

    // The record's own rules, without the configuration's room check.
    static bool default_check(const frame_t& frame);

protected:
    struct row_t {
        const char* label;
        const char* pattern;
        text_t text;
    };

    // A null check takes default_check. upper_case: fields show their texts in upper case (the
    // held text changes only when the field is edited).
    ui_iot_802154_dialog_mhr_t(const frame_t& frame, bool header_on, QWidget* parent, frame_check_t check,
                               bool upper_case);
    void build_rows(std::initializer_list<row_t> rows, QSize size);

private:
    void update_fields() override;
    void on_state_chosen(bool on) override;
    void on_field_edited(int field, const QString& text) override;
    void _judge();
    // The held record's text of a row.
    std::string& _text(text_t text);

    frame_t m_frame;
    bool m_header_on;
    frame_check_t m_check;
    bool m_upper_case;
    QList<text_t> m_row_texts;
};
