/*
 * Adapts the shared MAC-header dialog by choosing its rows and its size. Editing, checking and the
 * OK rule all come from the base class.
 */
#include "ui_iot_802154fsk_dialog_mhr.h"

#include <utility>

// The six addressing fields, shown in upper case; the security header and the IEs pass through.
ui_iot_802154fsk_dialog_mhr_t::ui_iot_802154fsk_dialog_mhr_t(const frame_t& frame, const bool& header_on,
                                                             QWidget* parent, frame_check_t check)
    : ui_iot_802154_dialog_mhr_t(frame, header_on, parent, std::move(check), true)
{
    // The patterns only limit length and characters while typing. The base class's rules enforce
    // the exact digit counts: the frame-control pattern lets 3 digits through, but the rule admits
    // only 2 or 4, so that row gets marked.
    build_rows({{"Frame Control (Octets: 0/1/2)", "[A-Fa-f0-9]{0,4}", text_frame_control},
                {"Sequence Number (Octets: 0/1)", "[A-Fa-f0-9]{0,2}", text_sequence_number},
                {"Destination PAN Identifier (Octets: 0/2)", "[A-Fa-f0-9]{0,4}", text_dest_pan_id},
                {"Destination Address (Octets: 0/1/2/8)", "[A-Fa-f0-9]{0,16}", text_dest_address},
                {"Source PAN Identifier (Octets: 0/2)", "[A-Fa-f0-9]{0,4}", text_src_pan_id},
                {"Source Address (Octets: 0/1/2/8)", "[A-Fa-f0-9]{0,16}", text_src_address}},
               QSize(600, 340));
}

ui_iot_802154fsk_dialog_mhr_t::~ui_iot_802154fsk_dialog_mhr_t() = default;
