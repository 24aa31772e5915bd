/*
 * Fills a page table with one registration per protocol kind, each pairing a page widget type with
 * its configuration type under a dsq::protocol_type key. register_pages writes into whatever table
 * the caller passes, so the table main builds and the one program_pages keeps are filled
 * separately by the same calls. program_pages builds its table once, on first use, and hands out a
 * const reference to it.
 */
#include "register_pages.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"
#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "engines/iot/cfg_802_15_4_oqpsk_bpsk.h"
#include "engines/iot/cfg_802_15_4_sun_fsk.h"
#include "engines/iot/cfg_802_15_4_sun_ofdm.h"
#include "engines/iot/cfg_ITU_T_G_9959.h"
#include "gui/shell/page_table.h"
#include "pages/bluetooth/ui_br_edr_bluetooth_page.h"
#include "pages/bluetooth/ui_le_bluetooth_page.h"
#include "pages/custom_iq/ui_custom_iq_page.h"
#include "pages/custom_ofdm/ui_ofdm_page.h"
#include "pages/iot/ui_iot_802154_fsk_page.h"
#include "pages/iot/ui_iot_802154_qpsk_page.h"
#include "pages/iot/ui_iot_itu_page.h"
#include "pages/iot/ui_iot_ofdm_page.h"
#include "pages/toolkit/ui_toolkit_page.h"

// A new page kind needs one more register_page line here, and both tables then pick it up.
void register_pages(page_table_t& pages)
{
    // One line per page kind.
    pages.register_page<ui_custom_iq_page_t, dsq::cfg_custom_iq_t>(dsq::protocol_type::custom_iq);
    pages.register_page<ui_toolkit_page_t, dsq::cfg_toolkit_t>(dsq::protocol_type::toolkit);
    pages.register_page<ui_ofdm_page_t, dsq::custom_ofdm_mod::cfg_custom_ofdm_t>(dsq::protocol_type::custom_ofdm);
    pages.register_page<ui_le_bluetooth_page_t, dsq::cfg_bluetooth_le_t>(dsq::protocol_type::bluetooth_le);
    pages.register_page<ui_br_edr_bluetooth_page_t, dsq::cfg_bluetooth_br_edr_t>(dsq::protocol_type::bluetooth_br_edr);
    pages.register_page<ui_iot_802154_qpsk_page_t, dsq::cfg_802_15_4_oqpsk_bpsk_t>(
        dsq::protocol_type::ieee_802154_oqpsk_bpsk);
    pages.register_page<ui_iot_802154_fsk_page_t, dsq::cfg_802_15_4_sun_fsk_t>(dsq::protocol_type::ieee_802154_sun_fsk);
    pages.register_page<ui_iot_ofdm_page_t, dsq::cfg_802_15_4_sun_ofdm_t>(dsq::protocol_type::ieee_802154_sun_ofdm);
    pages.register_page<ui_iot_itu_page_t, dsq::cfg_ITU_T_G_9959_t>(dsq::protocol_type::itu_t_g9959);
}

const page_table_t& program_pages()
{
    // A function-local static is initialised exactly once, even when several threads make the
    // first call together; later calls return the same table without registering again.
    static const page_table_t table = [] {
        page_table_t pages;
        register_pages(pages);
        return pages;
    }();
    return table;
}
