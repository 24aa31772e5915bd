// The Home page in a main window over fake pages: the grid of module buttons and their sizes, the
// two protocol menus without shortcuts, its own tab turned into the chosen page, mouse release
// against keyboard, and the menu placed over its button 250 ms after it shows.
#include "main_window_test_support.h"
#include "popup_menu.h"
#include "ui_home_page.h"
#include "ui_home_square_btn.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QGridLayout>

using namespace window_test;

namespace {

class home_fixture_t : public testing::Test {
protected:
    void SetUp() override
    {
        window = make_window(fake_page_table(true, true));
        home = qobject_cast<ui_home_page_t*>(window->get_tab_widget()->get_page(0));
        ASSERT_NE(home, nullptr);
    }

    void release_on(ui_home_square_btn_t* button, QPoint at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(10, 10), button->mapToGlobal(QPoint(10, 10)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(button, &release);
        run_deferred_deletes();
    }

    std::unique_ptr<ui_main_window_t> window;
    QPointer<ui_home_page_t> home;
};

// Milliseconds from `shown` until the menu stood at `target` (-1: not within two seconds).
qint64 time_to_placement(const QMenu* menu, QPoint target, const QElapsedTimer& shown)
{
    while (shown.elapsed() < 2000) {
        if (menu->pos() == target)
            return shown.elapsed();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return -1;
}

// Texts of a menu's entries, "-" for a separator, with whether any entry has a shortcut.
QStringList entries(const QMenu* menu, bool& any_shortcut)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QString("-") : action->text());
        any_shortcut = any_shortcut || !action->shortcut().isEmpty();
    }
    return texts;
}

} // namespace

TEST_F(home_fixture_t, grid_of_module_buttons)
{
    auto* grid = qobject_cast<QGridLayout*>(home->get_panel()->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->horizontalSpacing(), 20);
    EXPECT_EQ(grid->verticalSpacing(), 40);
    EXPECT_EQ(grid->contentsMargins(), QMargins(40, 0, 40, 0));
    EXPECT_EQ(home->layout()->contentsMargins(), QMargins(0, 40, 0, 180));
    EXPECT_TRUE(home->testAttribute(Qt::WA_DeleteOnClose));

    struct cell_t {
        const char* text;
        int row;
        int column;
    };
    for (const cell_t& cell : {cell_t{"Bluetooth", 0, 0}, {"IoT", 0, 1}, {"Custom OFDM", 0, 2}, {"Custom IQ", 0, 3},
                               {"Toolkit", 1, 0}}) {
        ui_home_square_btn_t* button = home->get_button(cell.text);
        ASSERT_NE(button, nullptr) << cell.text;
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rows, &columns);
        EXPECT_EQ(QPoint(column, row), QPoint(cell.column, cell.row)) << cell.text;
        EXPECT_EQ(button->size(), QSize(225, 135)) << cell.text;
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor) << cell.text;
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(button->graphicsEffect());
        ASSERT_NE(shadow, nullptr) << cell.text;
        EXPECT_EQ(shadow->offset(), QPointF(3, 3));
        EXPECT_EQ(shadow->blurRadius(), 5);
        EXPECT_EQ(shadow->color(), QColor("#383839"));
    }

    // The buttons keep their size and the panel stays 1200 wide and centred when the window grows.
    window->resize(1600, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(home->get_button("IoT")->size(), QSize(225, 135));
    EXPECT_EQ(home->get_panel()->width(), 1200);
    EXPECT_EQ(home->get_panel()->geometry().center().x(), home->rect().center().x());
}

TEST_F(home_fixture_t, protocol_menus_without_shortcuts)
{
    bool any_shortcut = false;
    EXPECT_EQ(entries(home->get_bluetooth_menu(), any_shortcut),
              (QStringList{"Bluetooth BR+EDR", "-", "Bluetooth Low Energy"}));
    EXPECT_EQ(entries(home->get_iot_menu(), any_shortcut),
              (QStringList{"802.105.4 O-QPSK BPSK", "-", "802.15.4 SUN FSK", "-", "802.15.4 SUN OFDM", "-",
                           "ITU-T G.9959"}));
    EXPECT_FALSE(any_shortcut);
    EXPECT_EQ(home->get_iot_menu()->objectName(), "PopupMenu");
    EXPECT_EQ(home->get_button("IoT")->menu(), home->get_iot_menu());
    EXPECT_EQ(home->get_button("Bluetooth")->menu(), home->get_bluetooth_menu());
}

// A menu entry turns the Home tab into its page; an entry without a page leaves it alone.
TEST_F(home_fixture_t, menu_entries_replace_the_home_tab)
{
    home->get_bluetooth_menu()->actions().first()->trigger();
    run_deferred_deletes();
    EXPECT_FALSE(home.isNull());
    EXPECT_EQ(tab_titles(*window), QStringList{"Home"});

    home->get_iot_menu()->actions().first()->trigger();
    run_deferred_deletes();
    EXPECT_TRUE(home.isNull());
    EXPECT_EQ(tab_titles(*window), QStringList{"802.105.4 O-QPSK BPSK"});
    EXPECT_NE(dynamic_cast<page_test::fake_page_t*>(window->get_tab_widget()->get_page(0)), nullptr);
}

// Any mouse release opens the button's page, even outside it; keyboard activation opens nothing,
// nor does a family button's release.
TEST_F(home_fixture_t, release_against_keyboard)
{
    ui_home_square_btn_t* iot = home->get_button("IoT");
    QSignalSpy iot_clicks(iot, &ui_home_square_btn_t::sig_module_click);
    QMouseEvent iot_release(QEvent::MouseButtonRelease, QPoint(5, 5), iot->mapToGlobal(QPoint(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(iot, &iot_release);
    run_deferred_deletes();
    ASSERT_EQ(iot_clicks.count(), 1);
    EXPECT_EQ(iot_clicks[0][0].toString(), "IoT");
    EXPECT_EQ(tab_titles(*window), QStringList{"Home"});

    ui_home_square_btn_t* custom_iq = home->get_button("Custom IQ");
    custom_iq->setFocus();
    QTest::keyClick(custom_iq, Qt::Key_Space);
    custom_iq->click();
    run_deferred_deletes();
    EXPECT_FALSE(home.isNull());
    EXPECT_EQ(tab_titles(*window), QStringList{"Home"});

    release_on(custom_iq, QPoint(400, 300)); // outside the button
    EXPECT_TRUE(home.isNull());
    EXPECT_EQ(tab_titles(*window), QStringList{"Custom IQ"});
    EXPECT_NE(dynamic_cast<page_test::fake_page_t*>(window->get_tab_widget()->get_page(0)), nullptr);
}

// Shown below its button, the menu moves up over it 250 ms later; the show itself returns at once.
TEST_F(home_fixture_t, menu_placed_at_250_ms_without_blocking)
{
    ui_home_square_btn_t* iot = home->get_button("IoT");
    PopupMenu* menu = home->get_iot_menu();
    const QPoint below = iot->mapToGlobal(QPoint(0, iot->height()));

    QElapsedTimer clock;
    clock.start();
    menu->popup(below);
    EXPECT_TRUE(menu->isVisible());
    // Where Qt put it (higher than asked when the screen ends below): not yet placed inside the show.
    const QPoint shown = menu->pos();
    EXPECT_EQ(shown.x(), below.x());
    const QPoint target(shown.x() + iot->width() - menu->width(), shown.y() - iot->height());
    EXPECT_GE(time_to_placement(menu, target, clock), 235); // a coarse timer may fire up to 5 % early
    EXPECT_EQ(menu->geometry().right(), iot->mapToGlobal(iot->rect().topRight()).x());
    brimvale_test::save_screenshot(menu, "home_iot_menu");
    menu->hide();

    // The timer of a showing that ended early does not move the next showing before its own time.
    menu->popup(below);
    QTest::qWait(100);
    menu->hide();
    clock.restart();
    menu->popup(below);
    EXPECT_GE(time_to_placement(menu, target, clock), 235);
    menu->hide();
}

TEST_F(home_fixture_t, screenshot)
{
    QCoreApplication::processEvents();
    brimvale_test::save_screenshot(home, "home_page");
}

// At the window's smallest height the module buttons keep their size (the page scrolls if it
// must) and stay whole inside the window.
TEST_F(home_fixture_t, buttons_keep_their_size_at_the_minimum_height)
{
    window->resize(1280, 1);
    brimvale_test::settle_layouts();
    brimvale_test::save_screenshot(window.get(), "home_page_minimum_height");
    EXPECT_LT(window->height(), 740);
    for (const char* text : {"Bluetooth", "IoT", "Custom OFDM", "Custom IQ", "Toolkit"}) {
        ui_home_square_btn_t* button = home->get_button(text);
        ASSERT_NE(button, nullptr) << text;
        EXPECT_EQ(button->size(), QSize(225, 135)) << text;
    }
}
