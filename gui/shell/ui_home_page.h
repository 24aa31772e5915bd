#pragma once
#include <QtWidgets/QFrame>

class PopupMenu;
class ui_home_square_btn_t;

// The page a new tab shows first: five module buttons. "Custom OFDM", "Custom IQ" and "Toolkit"
// open their page in place of this one; "Bluetooth" and "IoT" open a menu of their family's pages.
class ui_home_page_t : public QFrame {
    Q_OBJECT
public:
    explicit ui_home_page_t(QWidget* parent = nullptr);

    QWidget* get_panel() const { return panel_; }
    ui_home_square_btn_t* get_button(const QString& text) const;
    PopupMenu* get_bluetooth_menu() const { return bluetooth_menu_; }
    PopupMenu* get_iot_menu() const { return iot_menu_; }

private:
    PopupMenu* _make_menu(ui_home_square_btn_t* button, std::initializer_list<int> keys);

    QWidget* panel_ = nullptr;
    PopupMenu* bluetooth_menu_ = nullptr;
    PopupMenu* iot_menu_ = nullptr;
};
