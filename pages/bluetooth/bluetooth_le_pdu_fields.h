#pragma once
// The PDU records of an LE configuration as the packet tree sees them: for every advertising and
// data PDU type, its header and the fields its payload page shows, as plain numbers in the page's
// row order, read from and written back to the record of that type. A written number saturates at
// its field's width; fields that no page shows travel through unchanged.
#include "engines/bluetooth/cfg_bluetooth_le.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace bluetooth_page {

using le_field_values_t = std::vector<std::uint64_t>;

template <class header_t>
struct le_pdu_view_t {
    header_t header;
    le_field_values_t fields; // in the row order of the type's payload page
};

template <class header_t>
struct le_pdu_access_t {
    std::function<le_pdu_view_t<header_t>(const dsq::cfg_bluetooth_le_t&)> read;
    std::function<void(dsq::cfg_bluetooth_le_t&, const header_t&)> write_header;
    // `fields` holds one number per row of the page.
    std::function<void(dsq::cfg_bluetooth_le_t&, const le_field_values_t&)> write_fields;
};

using le_adv_pdu_access_t = le_pdu_access_t<dsq::bluetooth_le_adv_pdu_header_t>;
using le_data_pdu_access_t = le_pdu_access_t<dsq::bluetooth_le_data_pdu_header_t>;

// By advertising PDU type 0..14 and data PDU type 0..31; null for any other code.
const le_adv_pdu_access_t* le_adv_pdu_access(int type);
const le_data_pdu_access_t* le_data_pdu_access(int type);

} // namespace bluetooth_page
