/*
 * Builds the Home page: five square module buttons laid out in a grid inside a fixed-width panel,
 * which is centred in the page. The Bluetooth and IoT buttons also get popup menus. Each menu
 * action looks up its page title by key and asks the main window to add that page. get_button then
 * finds a button by its text.
 */
#include "ui_home_page.h"

#include "page_table.h"
#include "popup_menu.h"
#include "ui_home_square_btn.h"
#include "ui_main_window.h"

#include "gui/widgets/gui_helpers.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

ui_home_page_t::ui_home_page_t(QWidget* parent) : QFrame(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);

    panel_ = new QWidget(this);
    panel_->setFixedWidth(1200);

    auto* ofdm = new ui_home_square_btn_t(page_names.value(3));
    auto* custom_iq = new ui_home_square_btn_t(page_names.value(8));
    auto* iot = new ui_home_square_btn_t("IoT");
    auto* bluetooth = new ui_home_square_btn_t("Bluetooth");
    auto* toolkit = new ui_home_square_btn_t("Toolkit");

    // The keys index page_names. Their order in the list sets the order of the menu entries.
    bluetooth_menu_ = _make_menu(bluetooth, {2, 1});
    iot_menu_ = _make_menu(iot, {4, 5, 6, 7});

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(40);
    grid->setContentsMargins(40, 0, 40, 0);
    grid->addWidget(bluetooth, 0, 0);
    grid->addWidget(iot, 0, 1);
    grid->addWidget(ofdm, 0, 2);
    grid->addWidget(custom_iq, 0, 3);
    grid->addWidget(toolkit, 1, 0);
    panel_->setLayout(grid);

    auto* layout = new QVBoxLayout;
    layout->addWidget(panel_, 0, Qt::AlignHCenter);
    layout->setContentsMargins(0, 40, 0, 180);
    setLayout(layout);
}

PopupMenu* ui_home_page_t::_make_menu(ui_home_square_btn_t* button, std::initializer_list<int> keys)
{
    auto* menu = new PopupMenu(button, this);
    bool first = true;
    for (int key : keys) {
        // A separator goes before every entry but the first, so {2, 1} gives two actions with one
        // separator between them.
        if (!first)
            menu->addSeparator();
        first = false;
        QAction* action = menu->addAction(page_names.value(key));
        // An empty key sequence leaves the action with no shortcut.
        action->setShortcut(QKeySequence());
        // The title is looked up when chosen; the window then replaces this page.
        connect(action, &QAction::triggered, this, [key] {
            // If the main window is not found or is not a ui_main_window_t, the cast yields null
            // and choosing the action does nothing.
            if (auto* window = qobject_cast<ui_main_window_t*>(find_main_window()))
                window->addTabPage(page_names.value(key));
        });
    }
    button->setMenu(menu);
    return menu;
}

ui_home_square_btn_t* ui_home_page_t::get_button(const QString& text) const
{
    // findChildren searches nested children too. The first button whose text matches wins, and the
    // result is nullptr when none matches.
    for (ui_home_square_btn_t* button : panel_->findChildren<ui_home_square_btn_t*>())
        if (button->text() == text)
            return button;
    return nullptr;
}
