#pragma once
// A bare tree holding only the PSDU rows, as a packet tree holds them: the layout's node, the
// sub-group, the slot and the dialog handler forwarding to the rows.
#include "iot_802154_psdu_rows.h"

#include "gui/widgets/ui_cfg_setup_tree.h"

template <class rows_t>
class psdu_host_tree_t : public ui_cfg_setup_tree_t<typename rows_t::cfg_t> {
public:
    using cfg_t = typename rows_t::cfg_t;

    psdu_host_tree_t(cfg_t* cfg, const iot_psdu_layout_t& layout)
        : ui_cfg_setup_tree_t<cfg_t>(cfg, nullptr), rows(layout, this, &this->cfg_)
    {
        this->add_node(layout.node_title);
        rows.add_to_tree();
        rows.connect_editors(this, &psdu_host_tree_t::pntype_changed, [this] { _open_mac_header_dialog(); });
    }

    void refresh_from_cfg() override
    {
        if (!this->cfg_)
            return;
        typename ui_cfg_setup_tree_t<cfg_t>::refresh_scope_t scope(*this);
        ++refreshes;
        rows.refresh();
    }

    void pntype_changed(const QString& item) { rows.pntype_changed(item); }
    void _open_mac_header_dialog() { rows.open_mac_header_dialog(); }

    rows_t rows;
    int refreshes = 0;
};
