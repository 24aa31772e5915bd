// The PDU records of the LE packet level: each setter passes its record through the builder of
// its PDU type, stores it and recomputes the airtime.
#include "bluetooth_le_packet_parameters.h"

#include <type_traits>

namespace dsq {

// Runs the builder that matches record_t, chosen at compile time; only pdu is rewritten and member
// state is only read, hence const. Advertising, connect, extended and control builders take the
// PDU type because one record type serves several PDU types (adv_data_pdu_t carries ADV_IND,
// ADV_NONCONN_IND, ADV_SCAN_IND and SCAN_RSP). The LL data and test builders take the previously
// stored record and the number of user bits instead of the type.
template <typename record_t>
void bluetooth_le_packet_parameters::build_record(record_t& pdu, int32 type, const record_t& stored) const
{
    if constexpr (std::is_same_v<record_t, bluetooth_le_adv_data_pdu_t>) {
        normalise_adv_data_pdu(pdu, type);
    } else if constexpr (std::is_same_v<record_t, bluetooth_le_two_address_pdu_t>) {
        normalise_two_address_pdu(pdu, type);
    } else if constexpr (std::is_same_v<record_t, bluetooth_le_connect_pdu_t>) {
        normalise_connect_pdu(pdu, type);
    } else if constexpr (std::is_same_v<record_t, bluetooth_le_extended_pdu_t>) {
        normalise_extended_pdu(pdu, type);
    } else if constexpr (std::is_same_v<record_t, bluetooth_le_ll_data_pdu_t>) {
        normalise_ll_data_pdu(pdu, stored, user_defined_bits.size());
    } else if constexpr (std::is_same_v<record_t, bluetooth_le_test_pdu_t>) {
        normalise_test_pdu(pdu, stored, user_defined_bits.size());
    } else {
        // Every record type not named above lands here, so a new data-channel record type needs a
        // normalise_ll_control_pdu overload or its own branch ahead of this else, or the template
        // will not compile for it.
        normalise_ll_control_pdu(pdu, type);
    }
    (void)stored;
}

// The new record is built while stored still holds the previous one, so a builder that compares
// with the old record sees it; only then is the result stored. The airtime is recomputed from the
// new state before listeners are told, and notify_changed fires on every call, even when the built
// record equals the old one.
template <typename record_t>
void bluetooth_le_packet_parameters::store_record(record_t& stored, record_t pdu, int32 type)
{
    build_record(pdu, type, stored);
    stored = pdu;
    get_packet_airtime();
    notify_changed();
}

// No airtime or notification here; rebuild_all_pdus recomputes the airtime once after all three
// rebuilds.
void bluetooth_le_packet_parameters::rebuild_adv_pdus()
{
    // Covers every advertising type 0..14; visit_adv_pdu hands the lambda the record of that type,
    // and the generic lambda instantiates build_record for each record type it reaches.
    for (int32 type = 0; type < k_le_adv_pdu_types; ++type)
        visit_adv_pdu(*this, type, [&](auto& stored) {
            // A copy is built rather than the stored record itself because build_record reads
            // stored as the previous record while writing pdu; building in place would make both
            // the same object.
            auto pdu = stored;
            build_record(pdu, type, stored);
            stored = pdu;
        });
}

void bluetooth_le_packet_parameters::rebuild_data_pdus()
{
    // Types 0..31, LL_Data first and then every control PDU, with the same copy, build and store
    // step as the advertising loop.
    for (int32 type = 0; type < k_le_data_pdu_types; ++type)
        visit_data_pdu(*this, type, [&](auto& stored) {
            auto pdu = stored;
            build_record(pdu, type, stored);
            stored = pdu;
        });
}

void bluetooth_le_packet_parameters::rebuild_test_pdu()
{
    // The test PDU has no type index; 0 is passed and the test builder does not use it.
    bluetooth_le_test_pdu_t pdu = test_pdu;
    build_record(pdu, 0, test_pdu);
    test_pdu = pdu;
}

// Realigns every stored record with the current settings: records first, then the access address,
// then one airtime computation for the whole rebuild. Nothing is notified here.
void bluetooth_le_packet_parameters::rebuild_all_pdus()
{
    rebuild_adv_pdus();
    rebuild_data_pdus();
    rebuild_test_pdu();
    apply_channel_access_address();
    get_packet_airtime();
}

// Clears the CTE-related bits wherever they can be set: the CTEInfo flag of all six extended
// records and the CP bit of every data-channel header and of the test header. Example: a data
// header 0x25 (LLID 1, NESN set, CP set) becomes 0x05. The three rebuilds then pass every record
// through its builder again with the bits already cleared; airtime and notification are left to
// the caller.
void bluetooth_le_packet_parameters::strip_cte_for_coded()
{
    for (bluetooth_le_extended_pdu_t* pdu : {&adv_ext_ind_pdu, &aux_adv_ind_pdu, &aux_sync_ind_pdu, &aux_chain_ind_pdu,
                                            &aux_scan_rsp_pdu, &aux_connect_rsp_pdu})
        pdu->extended_header_flags &= std::uint8_t(~k_ext_cte_info);
    for (int32 type = 0; type < k_le_data_pdu_types; ++type)
        visit_data_pdu(*this, type, [](auto& pdu) { pdu.header.header &= std::uint8_t(~k_le_cp_bit); });
    test_pdu.header.header &= std::uint8_t(~k_le_cp_bit);
    rebuild_adv_pdus();
    rebuild_data_pdus();
    rebuild_test_pdu();
}

// Each setter takes the record by value and hands it to store_record with its own type constant,
// which selects the builder's rules when several PDU types share one record type.
void bluetooth_le_packet_parameters::set_adv_ind_pdu(bluetooth_le_adv_data_pdu_t pdu) { store_record(adv_ind_pdu, pdu, k_adv_ind); }
void bluetooth_le_packet_parameters::set_adv_direct_ind_pdu(bluetooth_le_two_address_pdu_t pdu) { store_record(adv_direct_ind_pdu, pdu, k_adv_direct_ind); }
void bluetooth_le_packet_parameters::set_adv_nonconn_ind_pdu(bluetooth_le_adv_data_pdu_t pdu) { store_record(adv_nonconn_ind_pdu, pdu, k_adv_nonconn_ind); }
void bluetooth_le_packet_parameters::set_adv_scan_ind_pdu(bluetooth_le_adv_data_pdu_t pdu) { store_record(adv_scan_ind_pdu, pdu, k_adv_scan_ind); }
void bluetooth_le_packet_parameters::set_adv_ext_ind_pdu(bluetooth_le_extended_pdu_t pdu) { store_record(adv_ext_ind_pdu, pdu, k_adv_ext_ind); }
void bluetooth_le_packet_parameters::set_aux_adv_ind_pdu(bluetooth_le_extended_pdu_t pdu) { store_record(aux_adv_ind_pdu, pdu, k_aux_adv_ind); }
void bluetooth_le_packet_parameters::set_aux_sync_ind_pdu(bluetooth_le_extended_pdu_t pdu) { store_record(aux_sync_ind_pdu, pdu, k_aux_sync_ind); }
void bluetooth_le_packet_parameters::set_aux_chain_ind_pdu(bluetooth_le_extended_pdu_t pdu) { store_record(aux_chain_ind_pdu, pdu, k_aux_chain_ind); }
void bluetooth_le_packet_parameters::set_scan_req_pdu(bluetooth_le_two_address_pdu_t pdu) { store_record(scan_req_pdu, pdu, k_scan_req); }
void bluetooth_le_packet_parameters::set_scan_rsp_pdu(bluetooth_le_adv_data_pdu_t pdu) { store_record(scan_rsp_pdu, pdu, k_scan_rsp); }
void bluetooth_le_packet_parameters::set_aux_scan_req_pdu(bluetooth_le_two_address_pdu_t pdu) { store_record(aux_scan_req_pdu, pdu, k_aux_scan_req); }
void bluetooth_le_packet_parameters::set_aux_scan_rsp_pdu(bluetooth_le_extended_pdu_t pdu) { store_record(aux_scan_rsp_pdu, pdu, k_aux_scan_rsp); }
void bluetooth_le_packet_parameters::set_connect_ind_pdu(bluetooth_le_connect_pdu_t pdu) { store_record(connect_ind_pdu, pdu, k_connect_ind); }
void bluetooth_le_packet_parameters::set_aux_connect_req_pdu(bluetooth_le_connect_pdu_t pdu) { store_record(aux_connect_req_pdu, pdu, k_aux_connect_req); }
void bluetooth_le_packet_parameters::set_aux_connect_rsp_pdu(bluetooth_le_extended_pdu_t pdu) { store_record(aux_connect_rsp_pdu, pdu, k_aux_connect_rsp); }

// LL_Data goes to the LL data builder, which ignores the type; the rest go to the control builder
// with their type, so START_ENC_REQ, PAUSE_ENC_REQ, PING_REQ and CTE_RSP, all ll_control_pdu_t,
// differ only by that constant.
void bluetooth_le_packet_parameters::set_ll_data_pdu(bluetooth_le_ll_data_pdu_t pdu) { store_record(ll_data_pdu, pdu, k_ll_data); }
void bluetooth_le_packet_parameters::set_ll_connection_update_ind_pdu(bluetooth_le_ll_connection_update_ind_pdu_t pdu) { store_record(ll_connection_update_ind_pdu, pdu, k_ll_connection_update_ind); }
void bluetooth_le_packet_parameters::set_ll_channel_map_ind_pdu(bluetooth_le_ll_channel_map_ind_pdu_t pdu) { store_record(ll_channel_map_ind_pdu, pdu, k_ll_channel_map_ind); }
// TERMINATE_IND and REJECT_IND share ll_error_pdu_t; only the type keeps them apart.
void bluetooth_le_packet_parameters::set_ll_terminate_ind_pdu(bluetooth_le_ll_error_pdu_t pdu) { store_record(ll_terminate_ind_pdu, pdu, k_ll_terminate_ind); }
void bluetooth_le_packet_parameters::set_ll_enc_req_pdu(bluetooth_le_ll_enc_req_pdu_t pdu) { store_record(ll_enc_req_pdu, pdu, k_ll_enc_req); }
void bluetooth_le_packet_parameters::set_ll_enc_rsp_pdu(bluetooth_le_ll_enc_rsp_pdu_t pdu) { store_record(ll_enc_rsp_pdu, pdu, k_ll_enc_rsp); }
void bluetooth_le_packet_parameters::set_ll_start_enc_req_pdu(bluetooth_le_ll_control_pdu_t pdu) { store_record(ll_start_enc_req_pdu, pdu, k_ll_start_enc_req); }
void bluetooth_le_packet_parameters::set_ll_start_enc_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu) { store_record(ll_start_enc_rsp_pdu, pdu, k_ll_start_enc_rsp); }
void bluetooth_le_packet_parameters::set_ll_unknown_rsp_pdu(bluetooth_le_ll_unknown_rsp_pdu_t pdu) { store_record(ll_unknown_rsp_pdu, pdu, k_ll_unknown_rsp); }
void bluetooth_le_packet_parameters::set_ll_feature_req_pdu(bluetooth_le_ll_feature_pdu_t pdu) { store_record(ll_feature_req_pdu, pdu, k_ll_feature_req); }
void bluetooth_le_packet_parameters::set_ll_feature_rsp_pdu(bluetooth_le_ll_feature_pdu_t pdu) { store_record(ll_feature_rsp_pdu, pdu, k_ll_feature_rsp); }
void bluetooth_le_packet_parameters::set_ll_pause_enc_req_pdu(bluetooth_le_ll_control_pdu_t pdu) { store_record(ll_pause_enc_req_pdu, pdu, k_ll_pause_enc_req); }
void bluetooth_le_packet_parameters::set_ll_pause_enc_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu) { store_record(ll_pause_enc_rsp_pdu, pdu, k_ll_pause_enc_rsp); }
void bluetooth_le_packet_parameters::set_ll_version_ind_pdu(bluetooth_le_ll_version_ind_pdu_t pdu) { store_record(ll_version_ind_pdu, pdu, k_ll_version_ind); }
void bluetooth_le_packet_parameters::set_ll_reject_ind_pdu(bluetooth_le_ll_error_pdu_t pdu) { store_record(ll_reject_ind_pdu, pdu, k_ll_reject_ind); }
void bluetooth_le_packet_parameters::set_ll_slave_feature_req_pdu(bluetooth_le_ll_feature_pdu_t pdu) { store_record(ll_slave_feature_req_pdu, pdu, k_ll_slave_feature_req); }
void bluetooth_le_packet_parameters::set_ll_connection_param_req_pdu(bluetooth_le_ll_connection_param_pdu_t pdu) { store_record(ll_connection_param_req_pdu, pdu, k_ll_connection_param_req); }
void bluetooth_le_packet_parameters::set_ll_connection_param_rsp_pdu(bluetooth_le_ll_connection_param_pdu_t pdu) { store_record(ll_connection_param_rsp_pdu, pdu, k_ll_connection_param_rsp); }
void bluetooth_le_packet_parameters::set_ll_reject_ext_ind_pdu(bluetooth_le_ll_reject_ext_ind_pdu_t pdu) { store_record(ll_reject_ext_ind_pdu, pdu, k_ll_reject_ext_ind); }
void bluetooth_le_packet_parameters::set_ll_ping_req_pdu(bluetooth_le_ll_control_pdu_t pdu) { store_record(ll_ping_req_pdu, pdu, k_ll_ping_req); }
void bluetooth_le_packet_parameters::set_ll_ping_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu) { store_record(ll_ping_rsp_pdu, pdu, k_ll_ping_rsp); }
void bluetooth_le_packet_parameters::set_ll_length_req_pdu(bluetooth_le_ll_length_pdu_t pdu) { store_record(ll_length_req_pdu, pdu, k_ll_length_req); }
void bluetooth_le_packet_parameters::set_ll_length_rsp_pdu(bluetooth_le_ll_length_pdu_t pdu) { store_record(ll_length_rsp_pdu, pdu, k_ll_length_rsp); }
void bluetooth_le_packet_parameters::set_ll_phy_req_pdu(bluetooth_le_ll_phy_pdu_t pdu) { store_record(ll_phy_req_pdu, pdu, k_ll_phy_req); }
void bluetooth_le_packet_parameters::set_ll_phy_rsp_pdu(bluetooth_le_ll_phy_pdu_t pdu) { store_record(ll_phy_rsp_pdu, pdu, k_ll_phy_rsp); }
void bluetooth_le_packet_parameters::set_ll_phy_update_ind_pdu(bluetooth_le_ll_phy_update_ind_pdu_t pdu) { store_record(ll_phy_update_ind_pdu, pdu, k_ll_phy_update_ind); }
void bluetooth_le_packet_parameters::set_ll_min_used_channels_ind_pdu(bluetooth_le_ll_min_used_channels_ind_pdu_t pdu) { store_record(ll_min_used_channels_ind_pdu, pdu, k_ll_min_used_channels_ind); }
void bluetooth_le_packet_parameters::set_ll_cte_req_pdu(bluetooth_le_ll_cte_req_pdu_t pdu) { store_record(ll_cte_req_pdu, pdu, k_ll_cte_req); }
void bluetooth_le_packet_parameters::set_ll_cte_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu) { store_record(ll_cte_rsp_pdu, pdu, k_ll_cte_rsp); }
void bluetooth_le_packet_parameters::set_ll_periodic_sync_ind_pdu(bluetooth_le_ll_periodic_sync_ind_pdu_t pdu) { store_record(ll_periodic_sync_ind_pdu, pdu, k_ll_periodic_sync_ind); }
void bluetooth_le_packet_parameters::set_ll_clock_accuracy_req_pdu(bluetooth_le_ll_clock_accuracy_pdu_t pdu) { store_record(ll_clock_accuracy_req_pdu, pdu, k_ll_clock_accuracy_req); }
void bluetooth_le_packet_parameters::set_ll_clock_accuracy_rsp_pdu(bluetooth_le_ll_clock_accuracy_pdu_t pdu) { store_record(ll_clock_accuracy_rsp_pdu, pdu, k_ll_clock_accuracy_rsp); }
// Passes 0 as rebuild_test_pdu does, so both paths build the test PDU alike.
void bluetooth_le_packet_parameters::set_test_pdu(bluetooth_le_test_pdu_t pdu) { store_record(test_pdu, pdu, 0); }

} // namespace dsq
