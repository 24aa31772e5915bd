#pragma once
#include "gui/widgets/ui_dialog_base.h"

class ui_line_edit_t;
class ui_push_button_t;

// Asks for the address of a LAN instrument: "localhost" or a dotted-decimal IPv4 address. Run
// with exec(); on Accepted the address is the text of `address_edit`.
class ui_dialog_add_new_resource_t : public ui_dialog_base_t {
    Q_OBJECT
public:
    explicit ui_dialog_add_new_resource_t(QWidget* parent = nullptr);

    // "localhost" in any case, or four numbers 0 to 255 of one to three digits joined by '.'.
    static bool is_valid_address(const QString& text);

    ui_line_edit_t* address_edit;
    ui_push_button_t* ok_button;
    ui_push_button_t* cancel_button;

private slots:
    // Accepts a valid address; otherwise shows "Invalid IP Address." and stays open.
    void _on_ok_clicked();

private:
    void _init_connections();
};
