#include "register_pages.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"
#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "gui/shell/page_table.h"
#include "pages/bluetooth/ui_br_edr_bluetooth_page.h"
#include "pages/bluetooth/ui_le_bluetooth_page.h"
#include "pages/custom_iq/ui_custom_iq_page.h"
#include "pages/custom_ofdm/ui_ofdm_page.h"
#include "pages/toolkit/ui_toolkit_page.h"

void register_pages(page_table_t& pages)
{
    // One line per page kind.
    pages.register_page<ui_custom_iq_page_t, dsq::cfg_custom_iq_t>(dsq::protocol_type::custom_iq);
    pages.register_page<ui_toolkit_page_t, dsq::cfg_toolkit_t>(dsq::protocol_type::toolkit);
    pages.register_page<ui_ofdm_page_t, dsq::custom_ofdm_mod::cfg_custom_ofdm_t>(dsq::protocol_type::custom_ofdm);
    pages.register_page<ui_le_bluetooth_page_t, dsq::cfg_bluetooth_le_t>(dsq::protocol_type::bluetooth_le);
    pages.register_page<ui_br_edr_bluetooth_page_t, dsq::cfg_bluetooth_br_edr_t>(dsq::protocol_type::bluetooth_br_edr);
}
