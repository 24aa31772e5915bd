#pragma once
// The Bluetooth BR/EDR page: one BR/EDR configuration shown through the parameter tree
// ("Parameters Setup") and the packet tree ("Packet"), its I/Q and spectrum previews and Update job.
#include "ui_bluetooth_br_packet_setup_tree.h"
#include "ui_bluetooth_br_param_setup_tree.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"
#include "gui/shell/ui_two_tree_page.h"

using ui_br_edr_bluetooth_page_base_t =
    ui_two_tree_page_t<dsq::cfg_bluetooth_br_edr_t, ui_bluetooth_br_param_setup_tree_t,
                       ui_bluetooth_br_packet_setup_tree_t>;

class ui_br_edr_bluetooth_page_t : public ui_br_edr_bluetooth_page_base_t {
    Q_OBJECT
public:
    explicit ui_br_edr_bluetooth_page_t(QWidget* parent = nullptr);
};
