// The window's own title bar: buttons per type, the slots that swap maximise and restore, double
// clicks by mouse button, dragging the window (refused while maximised) and the restore geometry.
#include "gui_test_support.h"
#include "ui_title_bar.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Which of minimise, restore, maximise and close are not hidden.
QString shown_buttons(const ui_title_bar_t& bar)
{
    // One character per button, in layout order: n (minimise), r (restore), x (maximise), c
    // (close), or '-' when hidden. isHidden is used rather than isVisible, so the result holds for
    // bars that are never shown. For example, "n-xc" means only restore is hidden.
    QString shown;
    shown += bar.get_min_button()->isHidden() ? '-' : 'n';
    shown += bar.get_restore_button()->isHidden() ? '-' : 'r';
    shown += bar.get_max_button()->isHidden() ? '-' : 'x';
    shown += bar.get_close_button()->isHidden() ? '-' : 'c';
    return shown;
}

// A window with the bar at its top, shown at a known place.
class title_fixture_t : public testing::Test {
protected:
    void SetUp() override
    {
        // The bar is created as the window's child (see 667), so the window owns and destroys it.
        // The layout pins the bar to the top, with a stretch below it.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        layout->addStretch(1);
        // In this fixture the bar starts with restore hidden ("n-xc"), which the double-click and
        // button tests take as their starting state.
        bar->set_button_type(ui_title_bar_t::min_max_close);
        window.resize(600, 200);
        // A known starting position, so a drag can be checked as an exact offset of window.pos().
        window.move(100, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint local)
    {
        // A release reports no held buttons; a press or double click reports the button as held,
        // as a real event would.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, local, bar->mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &event);
    }

    // Presses at (50, 10), moves by (dx, dy) in two steps and releases.
    void drag(Qt::MouseButton button, int dx, int dy)
    {
        const QPoint start(50, 10);
        const QPoint start_global = bar->mapToGlobal(start);
        mouse(QEvent::MouseButtonPress, button, start);
        for (int step = 1; step <= 2; ++step) {
            const QPoint global = start_global + QPoint(dx, dy) * step / 2;
            QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(global), global, Qt::NoButton, button,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &move);
        }
        mouse(QEvent::MouseButtonRelease, button, start);
    }

    // Declared before bar, so the window exists when the bar's initializer parents the bar to it.
    QWidget window;
    ui_title_bar_t* bar = new ui_title_bar_t(&window);
};

} // namespace

TEST(title_bar, buttons_left_visible_per_type)
{
    // A fresh bar shows all four buttons. Each type then hides its own set, e.g. type 2 leaves
    // only close ("---c").
    const std::pair<int, const char*> cases[] = {{0, "n--c"}, {1, "n-xc"}, {2, "---c"}, {7, "nrxc"}};
    for (const auto& c : cases) {
        ui_title_bar_t bar;
        EXPECT_EQ(shown_buttons(bar), "nrxc");
        bar.set_button_type(c.first);
        EXPECT_EQ(bar.get_button_type(), c.first);
        EXPECT_EQ(shown_buttons(bar), c.second) << "type " << c.first;
    }
    // A later type never brings a button back.
    ui_title_bar_t bar;
    bar.set_button_type(2);
    bar.set_button_type(1);
    EXPECT_EQ(shown_buttons(bar), "---c");
}

TEST(title_bar, parts_names_and_sizes)
{
    ui_title_bar_t bar;
    EXPECT_STREQ(bar.metaObject()->className(), "ui_title_bar_t");
    // Equal minimum and maximum fix the bar's height at 32.
    EXPECT_EQ(bar.minimumHeight(), 32);
    EXPECT_EQ(bar.maximumHeight(), 32);
    EXPECT_TRUE(bar.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(bar.isWindow() && bar.parentWidget());
    auto* title = bar.findChild<QLabel*>("TitleContent");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->text().isEmpty());
    EXPECT_EQ(bar.get_logo_label()->size(), QSize(300, 33));

    auto* layout = qobject_cast<QHBoxLayout*>(bar.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(5, 0, 0, 0));
    EXPECT_EQ(layout->spacing(), 0);
    const QWidget* order[] = {bar.get_logo_label(),    title,
                              bar.get_min_button(),    bar.get_restore_button(),
                              bar.get_max_button(),    bar.get_close_button()};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(layout->itemAt(i)->widget(), order[i]) << i;
    // All four window buttons share the "Setting" object name and size, take no focus, and carry
    // an icon.
    for (QPushButton* button : {bar.get_min_button(), bar.get_restore_button(), bar.get_max_button(),
                                bar.get_close_button()}) {
        EXPECT_EQ(button->objectName(), "Setting");
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(button->minimumSize(), QSize(30, 30));
        EXPECT_EQ(button->maximumSize(), QSize(30, 30));
        EXPECT_EQ(button->iconSize(), QSize(12, 12));
        EXPECT_FALSE(button->icon().isNull());
    }

    // The logo is scaled into the given size, keeping its aspect.
    bar.set_title_icon(":/image/Brimvale.png", QSize(196, 20));
    const QSize logo = bar.get_logo_label()->pixmap(Qt::ReturnByValue).size();
    EXPECT_TRUE(logo.width() == 196 || logo.height() == 20);
    EXPECT_LE(logo.width(), 196);
    EXPECT_LE(logo.height(), 20);
}

// Maximise hides itself and shows restore, and restore swaps them back. Minimise and close only
// emit their signals and leave the buttons as they were. Each signal fires exactly once.
TEST_F(title_fixture_t, buttons_swap_maximise_and_restore_and_report_each_click)
{
    QSignalSpy min(bar, &ui_title_bar_t::signalButtonMinClicked);
    QSignalSpy max(bar, &ui_title_bar_t::signalButtonMaxClicked);
    QSignalSpy restore(bar, &ui_title_bar_t::signalButtonRestoreClicked);
    QSignalSpy close(bar, &ui_title_bar_t::signalButtonCloseClicked);

    QTest::mouseClick(bar->get_max_button(), Qt::LeftButton);
    EXPECT_EQ(shown_buttons(*bar), "nr-c");
    EXPECT_EQ(max.count(), 1);
    QTest::mouseClick(bar->get_restore_button(), Qt::LeftButton);
    EXPECT_EQ(shown_buttons(*bar), "n-xc");
    EXPECT_EQ(restore.count(), 1);
    QTest::mouseClick(bar->get_min_button(), Qt::LeftButton);
    QTest::mouseClick(bar->get_close_button(), Qt::LeftButton);
    EXPECT_EQ(shown_buttons(*bar), "n-xc");
    EXPECT_EQ(min.count(), 1);
    EXPECT_EQ(close.count(), 1);
    EXPECT_EQ(max.count(), 1);
    EXPECT_EQ(restore.count(), 1);
}

// Double clicks land at (350, 10) on the bar. Right and middle buttons change nothing; each left
// double click toggles between maximised and restored.
TEST_F(title_fixture_t, left_double_clicks_maximise_and_restore_other_buttons_do_nothing)
{
    QSignalSpy max(bar, &ui_title_bar_t::signalButtonMaxClicked);
    QSignalSpy restore(bar, &ui_title_bar_t::signalButtonRestoreClicked);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        mouse(QEvent::MouseButtonDblClick, button, QPoint(350, 10));
    EXPECT_EQ(max.count() + restore.count(), 0);
    EXPECT_EQ(shown_buttons(*bar), "n-xc");

    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(350, 10));
    EXPECT_EQ(max.count(), 1);
    EXPECT_EQ(shown_buttons(*bar), "nr-c");
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(350, 10));
    EXPECT_EQ(restore.count(), 1);
    EXPECT_EQ(shown_buttons(*bar), "n-xc");

    // Without a maximise button a double click does nothing.
    bar->set_button_type(ui_title_bar_t::min_close);
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(350, 10));
    EXPECT_EQ(max.count(), 1);
    EXPECT_EQ(restore.count(), 1);
}

TEST_F(title_fixture_t, dragging_moves_the_window_except_while_maximised)
{
    // A left drag of (40, 30) moves the window by exactly that, and dragging ends on release.
    const QPoint start = window.pos();
    drag(Qt::LeftButton, 40, 30);
    EXPECT_EQ(window.pos(), start + QPoint(40, 30));
    EXPECT_FALSE(bar->is_dragging());

    // Moving after the release, or dragging with another button, moves nothing.
    QMouseEvent move(QEvent::MouseMove, QPoint(80, 10), bar->mapToGlobal(QPoint(80, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    drag(Qt::RightButton, 40, 30);
    EXPECT_EQ(window.pos(), start + QPoint(40, 30));

    // The maximise slot is called directly, not through its button. While maximised a drag is
    // refused; after restore, dragging by (-40, -30) returns the window to its start.
    bar->onButtonMaxClicked();
    drag(Qt::LeftButton, -60, 20);
    EXPECT_EQ(window.pos(), start + QPoint(40, 30));
    bar->onButtonRestoreClicked();
    drag(Qt::LeftButton, -40, -30);
    EXPECT_EQ(window.pos(), start);
}

TEST(title_bar, restore_geometry_is_stored_and_read_back)
{
    ui_title_bar_t bar;
    // The out-parameters start at (7,7) and (1,1), so the test shows the getter overwrites them
    // with the defaults (0,0) and (-1,-1).
    QPoint position(7, 7);
    QSize size(1, 1);
    bar.get_restore_geometry(position, size);
    EXPECT_EQ(position, QPoint(0, 0));
    EXPECT_EQ(size, QSize(-1, -1));
    // A negative y is stored and read back unchanged.
    bar.set_restore_geometry(QPoint(120, -40), QSize(1200, 740));
    bar.get_restore_geometry(position, size);
    EXPECT_EQ(position, QPoint(120, -40));
    EXPECT_EQ(size, QSize(1200, 740));
}

TEST_F(title_fixture_t, the_bar_is_painted_white)
{
    // Samples the middle of the title label and the bar's (1,1) corner. Both must be white.
    QLabel* title = bar->findChild<QLabel*>("TitleContent");
    ASSERT_NE(title, nullptr);
    const QPoint inside = title->geometry().center();
    EXPECT_EQ(brimvale_test::grabbed_pixel(bar, inside), QColor(255, 255, 255));
    EXPECT_EQ(brimvale_test::grabbed_pixel(bar, QPoint(1, 1)), QColor(255, 255, 255));
}
