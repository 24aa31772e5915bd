#pragma once
// The Bluetooth LE page: one LE configuration shown through the parameter tree ("Parameters
// Setup") and the packet tree ("Packet"), its I/Q and spectrum previews and Update job.
#include "ui_bluetooth_le_packet_setup_tree.h"
#include "ui_bluetooth_le_param_setup_tree.h"

#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "gui/shell/ui_two_tree_page.h"

using ui_le_bluetooth_page_base_t =
    ui_two_tree_page_t<dsq::cfg_bluetooth_le_t, ui_bluetooth_le_param_setup_tree_t, ui_bluetooth_le_packet_setup_tree_t>;

class ui_le_bluetooth_page_t : public ui_le_bluetooth_page_base_t {
    Q_OBJECT
public:
    explicit ui_le_bluetooth_page_t(QWidget* parent = nullptr);
};
