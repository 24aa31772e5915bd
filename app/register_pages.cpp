#include "register_pages.h"

#include "gui/shell/page_table.h"
#include "pages/toolkit/ui_toolkit_page.h"

void register_pages(page_table_t& pages)
{
    // One line per page kind, for example:
    //     pages.register_page<ui_custom_iq_page_t, cfg_custom_iq_t>(dsq::protocol_type::custom_iq);
    pages.register_page<ui_toolkit_page_t, dsq::cfg_toolkit_t>(dsq::protocol_type::toolkit);
}
