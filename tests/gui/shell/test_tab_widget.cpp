// The page tabs: selection rules of the strip driven through its buttons, closing every way, the
// wheel, replacing and removing pages, the stack that always shows the selected tab's page and
// the sheet's look of the selected tab. With BRIMVALE_SCREENSHOTS=1 a strip of three tabs is
// saved.
#include "gui_test_support.h"
#include "ui_tab_bar.h"
#include "ui_tab_widget.h"

#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <vector>

namespace {

// Expected pixel colours, sampled at the middle of a tab button two pixels below its top edge. The
// selected tab must show the first and every other tab the second.
const QColor k_selected_colour("#485566");
const QColor k_unselected_colour("#212529");

// A tab widget shown on screen with one page per title; each page is named after its title.
class tab_fixture_t : public testing::Test {
protected:
    // The widget is shown and exposed before any test runs, so the visibility checks in
    // expect_in_step and the pixels grabbed from tab buttons come from a real on-screen strip.
    void SetUp() override
    {
        tabs.resize(900, 300);
        tabs.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    }

    // Each page is a QLabel whose object name equals its title, which lets expect_in_step pair
    // page i with tab i by name. delete_on_close sets WA_DeleteOnClose, and the closing tests use
    // it to tell a destroyed page from a kept one. Every tab added here gets the Home icon.
    QWidget* add(const QString& title, bool delete_on_close = false)
    {
        auto* page = new QLabel(title);
        page->setObjectName(title);
        page->setAttribute(Qt::WA_DeleteOnClose, delete_on_close);
        tabs.add_page(page, title, QIcon(":/image/Home.png"));
        return page;
    }

    void add_all(const QStringList& titles)
    {
        for (const QString& title : titles)
            add(title);
    }

    ui_tab_bar_t* bar() const { return tabs.get_tab_bar(); }

    // Returns an empty string when the index has no button. With no selection (index -1),
    // selected_title() therefore gives "" instead of failing.
    QString title(int index) const
    {
        ui_push_button_t* button = bar()->get_tab_button(index);
        return button ? button->text() : QString();
    }

    QStringList titles() const
    {
        QStringList list;
        for (int i = 0; i < bar()->get_count(); ++i)
            list.append(title(i));
        return list;
    }

    QString selected_title() const { return title(bar()->get_current_index()); }

    // Clicks the "CloseButton" child inside the tab button. The ASSERTs return only from this
    // helper, so a missing button fails the test without stopping the caller.
    void close_tab(int index)
    {
        ui_push_button_t* tab = bar()->get_tab_button(index);
        ASSERT_NE(tab, nullptr);
        auto* close = tab->findChild<ui_push_button_t*>("CloseButton");
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    }

    // Clicks at (20, 10), near the tab's left side and away from its close button, which sits
    // flush with the tab's right edge (see strip_parts_and_names).
    void press_tab(int index) { QTest::mouseClick(bar()->get_tab_button(index), Qt::LeftButton, {}, QPoint(20, 10)); }

    // Sends a vertical wheel event straight to the bar, so the selection changes before the call
    // returns. In the wheel test, +120 steps toward the first tab and -120 toward the last.
    void wheel(int delta_y)
    {
        QWheelEvent event(QPointF(10, 10), bar()->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, delta_y),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar(), &event);
    }

    // Tab i and page i belong together: as many pages as tabs, the page shown is the selected
    // tab's, and only the selected button carries "selected". Looks without building a page.
    void expect_in_step() const
    {
        // Counts must match first: every later check indexes both the stack and the bar with the
        // same i.
        ASSERT_EQ(tabs.get_count(), bar()->get_count());
        const int current = bar()->get_current_index();
        EXPECT_EQ(tabs.get_stack()->currentIndex(), current);
        for (int i = 0; i < bar()->get_count(); ++i) {
            EXPECT_EQ(tabs.get_widget(i)->objectName(), title(i)) << "page " << i;
            EXPECT_EQ(bar()->get_tab_button(i)->property("selected").toBool(), i == current) << "tab " << i;
        }
        // With no tab selected (-1) there is no page whose visibility could be checked.
        if (current >= 0) {
            EXPECT_TRUE(tabs.get_widget(current)->isVisible());
        }
    }

    ui_tab_widget_t tabs;
};

// Delivers the pending deleteLater events at once, so QPointers to closed pages and tab buttons
// read null. Without this, a page deleted on close would still look alive.
void flush_deletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One closing scenario: the starting titles, the selected index, the index closed, the titles
// expected after, the title expected to be selected, and how many sig_current_tab_changed signals
// the close must emit.
struct close_case_t {
    QStringList tabs;
    int selected;
    int closed;
    QStringList left;
    QString now_selected;
    int changed_signals;
};

} // namespace

TEST_F(tab_fixture_t, closing_a_tab_selects_as_the_strip_rules_say)
{
    // Worked rows: with C (index 2) selected, closing C selects B and emits once. Closing A keeps
    // C selected, but C moves from index 2 to 1, so one signal is still expected. Closing
    // unselected B while A is selected emits nothing.
    const std::vector<close_case_t> cases = {
        {{"A", "B", "C", "D"}, 2, 2, {"A", "B", "D"}, "B", 1},
        {{"A", "B", "C", "D"}, 2, 0, {"B", "C", "D"}, "C", 1},
        {{"A", "B", "C", "D"}, 2, 3, {"A", "B", "C"}, "B", 1},
        {{"A", "B"}, 0, 1, {"A"}, "A", 0},
        // The selected first tab: its new first tab is selected and drawn so.
        {{"A", "B"}, 0, 0, {"B"}, "B", 1},
        {{"A", "B", "C"}, 0, 0, {"B", "C"}, "B", 1},
        {{"A", "B", "C"}, 1, 0, {"B", "C"}, "B", 1},
    };
    for (const close_case_t& c : cases) {
        SCOPED_TRACE(c.tabs.join(",").toStdString() + " selected " + std::to_string(c.selected) + " closing " +
                     std::to_string(c.closed));
        // Each case starts from an empty strip. The spies are made after set_current_index, so
        // they count only what the close itself emits.
        tabs.remove_all_pages();
        add_all(c.tabs);
        tabs.set_current_index(c.selected);
        QSignalSpy changed(bar(), &ui_tab_bar_t::sig_current_tab_changed);
        QSignalSpy closed(bar(), &ui_tab_bar_t::sig_tab_closed);
        QSignalSpy home(&tabs, &ui_tab_widget_t::sig_add_home);
        close_tab(c.closed);
        EXPECT_EQ(titles(), c.left);
        EXPECT_EQ(selected_title(), c.now_selected);
        EXPECT_EQ(changed.count(), c.changed_signals);
        ASSERT_EQ(closed.count(), 1);
        EXPECT_EQ(closed[0][0].toInt(), c.closed);
        // Tabs remain in every case, so no home tab may be requested.
        EXPECT_EQ(home.count(), 0);
        expect_in_step();
    }
}

// Closing the selected first tab leaves B at index 0. Adding C then selects C at index 1, so B
// turns to the unselected colour. Pressing B swaps the two colours back. The pointer taken at 349
// stays on B throughout.
TEST_F(tab_fixture_t, the_selected_tab_wears_the_sheet_colours)
{
    add_all({"A", "B"});
    tabs.set_current_index(0);
    close_tab(0);
    // Lets pending repaints and style updates run before the first pixel grab.
    QCoreApplication::processEvents();
    ui_push_button_t* tab = bar()->get_tab_button(0);
    const QPoint ground(tab->width() / 2, 2);
    EXPECT_EQ(brimvale_test::grabbed_pixel(tab, ground), k_selected_colour);

    add("C");
    EXPECT_EQ(brimvale_test::grabbed_pixel(tab, ground), k_unselected_colour);
    EXPECT_EQ(brimvale_test::grabbed_pixel(bar()->get_tab_button(1), ground), k_selected_colour);
    press_tab(0);
    EXPECT_EQ(brimvale_test::grabbed_pixel(tab, ground), k_selected_colour);
    EXPECT_EQ(brimvale_test::grabbed_pixel(bar()->get_tab_button(1), ground), k_unselected_colour);
}

TEST_F(tab_fixture_t, closing_the_only_tab_asks_for_a_home_tab)
{
    // The only tab's page is deleted on close, and the slot answering sig_add_home adds a fresh
    // Home page. After the close, the strip is again a single Home tab at index 0. The QPointers
    // watch the old page and the old button.
    add("Home", true);
    QPointer<QWidget> page = tabs.get_page(0);
    QPointer<ui_push_button_t> button = bar()->get_tab_button(0);
    QSignalSpy home(&tabs, &ui_tab_widget_t::sig_add_home);
    QObject::connect(&tabs, &ui_tab_widget_t::sig_add_home, &tabs, [this] { add("Home", true); });
    close_tab(0);
    EXPECT_EQ(home.count(), 1);
    EXPECT_EQ(titles(), QStringList{"Home"});
    EXPECT_EQ(bar()->get_current_index(), 0);
    expect_in_step();
    // The closed tab and its page (deleted on close) are destroyed.
    flush_deletions();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(button.isNull());
    EXPECT_FALSE(tabs.get_page(0) == nullptr);
}

// Closing Dropped (index 1) and then Kept (index 0) leaves only Other. Kept is hidden and taken
// out of the stack, but it is not destroyed, because it lacks WA_DeleteOnClose.
TEST_F(tab_fixture_t, closed_pages_are_destroyed_only_when_deleted_on_close)
{
    QPointer<QWidget> kept = add("Kept");
    QPointer<QWidget> dropped = add("Dropped", true);
    add("Other");
    close_tab(1);
    close_tab(0);
    flush_deletions();
    EXPECT_TRUE(dropped.isNull());
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(kept->isHidden());
    EXPECT_EQ(tabs.get_stack()->indexOf(kept), -1);
    EXPECT_EQ(titles(), QStringList{"Other"});
    expect_in_step();
}

// Adding a tab selects it, so C at index 2 is already current and pressing it emits nothing.
// Pressing A emits once, with index 0; pressing A again emits nothing.
TEST_F(tab_fixture_t, pressing_tabs_selects_them_once)
{
    add_all({"A", "B", "C"});
    QSignalSpy changed(bar(), &ui_tab_bar_t::sig_current_tab_changed);
    press_tab(2);
    EXPECT_EQ(changed.count(), 0);
    press_tab(0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 0);
    expect_in_step();
    press_tab(0);
    EXPECT_EQ(changed.count(), 1);
}

// Starting on C (index 2), -120 cannot go past the last tab. Two +120 steps reach A (0), and a
// further +120 or a zero delta stays there. -120 then moves to B (1). That makes three changes:
// 2→1, 1→0 and 0→1.
TEST_F(tab_fixture_t, the_wheel_walks_the_tabs_and_stops_at_both_ends)
{
    add_all({"A", "B", "C"});
    QSignalSpy changed(bar(), &ui_tab_bar_t::sig_current_tab_changed);
    wheel(-120);  // down on the last tab
    EXPECT_EQ(bar()->get_current_index(), 2);
    wheel(120);
    wheel(120);
    EXPECT_EQ(bar()->get_current_index(), 0);
    expect_in_step();
    wheel(120);  // up on the first tab
    wheel(0);
    EXPECT_EQ(bar()->get_current_index(), 0);
    wheel(-120);
    EXPECT_EQ(bar()->get_current_index(), 1);
    EXPECT_EQ(changed.count(), 3);
    expect_in_step();
}

// The selected Home tab (index 1) is replaced in place by Custom IQ, which has no icon, while A
// keeps the Home icon. One change signal is emitted. The old Home page, deleted on close, is gone
// once the deferred deletions run.
TEST_F(tab_fixture_t, replacing_the_current_page_keeps_its_tab_position)
{
    add("A");
    QPointer<QWidget> home = add("Home", true);
    add("B");
    tabs.set_current_index(1);
    auto* page = new QLabel("Custom IQ");
    page->setObjectName("Custom IQ");
    QSignalSpy changed(bar(), &ui_tab_bar_t::sig_current_tab_changed);
    tabs.replace_current_page(page, "Custom IQ");
    EXPECT_EQ(titles(), (QStringList{"A", "Custom IQ", "B"}));
    EXPECT_EQ(bar()->get_current_index(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(bar()->get_tab_button(1)->icon().isNull());
    EXPECT_FALSE(bar()->get_tab_button(0)->icon().isNull());
    EXPECT_EQ(tabs.get_page(1), page);
    EXPECT_TRUE(page->isVisible());
    expect_in_step();
    flush_deletions();
    EXPECT_TRUE(home.isNull());

    // With no page at all the page becomes a tab of its own.
    tabs.remove_all_pages();
    auto* lone = new QLabel("Toolkit");
    lone->setObjectName("Toolkit");
    tabs.replace_current_page(lone, "Toolkit");
    EXPECT_EQ(titles(), QStringList{"Toolkit"});
    expect_in_step();
}

// After remove_all_pages the current index is -1. Adding New emits one change to index 0, and once
// repaints run its button must be drawn in the selected colour.
TEST_F(tab_fixture_t, after_removing_all_pages_the_next_page_is_selected_and_drawn_so)
{
    add_all({"A", "B"});
    tabs.set_current_index(0);
    tabs.remove_all_pages();
    EXPECT_EQ(tabs.get_count(), 0);
    EXPECT_EQ(bar()->get_count(), 0);
    EXPECT_EQ(tabs.get_current_index(), -1);
    QSignalSpy changed(bar(), &ui_tab_bar_t::sig_current_tab_changed);
    add("New");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tabs.get_current_index(), 0);
    expect_in_step();
    QCoreApplication::processEvents();
    ui_push_button_t* tab = bar()->get_tab_button(0);
    EXPECT_EQ(brimvale_test::grabbed_pixel(tab, QPoint(tab->width() / 2, 2)), k_selected_colour);
}

// -1, 2 (one past the end) and 99 are each tried on selecting, removing and replacing. None of
// them emits or alters the strip, and B, the last tab added, stays selected. A null pointer, or a
// widget that is not a tab button, maps to index -1.
TEST_F(tab_fixture_t, indices_out_of_range_change_nothing)
{
    add_all({"A", "B"});
    QSignalSpy changed(bar(), &ui_tab_bar_t::sig_current_tab_changed);
    for (int index : {-1, 2, 99}) {
        tabs.set_current_index(index);
        tabs.remove_page(index);
        bar()->remove_tab(index);
        bar()->replace_tab("X", index);
        EXPECT_EQ(bar()->get_tab_button(index), nullptr);
        EXPECT_EQ(tabs.get_page(index), nullptr);
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(titles(), (QStringList{"A", "B"}));
    EXPECT_EQ(bar()->get_current_index(), 1);
    EXPECT_EQ(bar()->get_tab_index(nullptr), -1);
    EXPECT_EQ(bar()->get_tab_index(&tabs), -1);
    expect_in_step();
}

// The bar is 40 high and the "Body" frame's layout is the page stack. The add button shares the
// close button's object name "CloseButton", and clicking it requests a home tab. Tab buttons are
// deleted on close and capped at 180 wide, with the close button flush right and vertically
// centred.
TEST_F(tab_fixture_t, strip_parts_and_names)
{
    add_all({"A"});
    EXPECT_STREQ(tabs.metaObject()->className(), "ui_tab_widget_t");
    EXPECT_STREQ(bar()->metaObject()->className(), "ui_tab_bar_t");
    EXPECT_EQ(bar()->height(), 40);
    auto* body = tabs.findChild<QFrame*>("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->layout(), tabs.get_stack());

    QCoreApplication::processEvents();
    ui_push_button_t* add_button = bar()->get_add_button();
    EXPECT_EQ(add_button->objectName(), "CloseButton");
    EXPECT_EQ(add_button->maximumSize(), QSize(20, 20));
    EXPECT_EQ(add_button->iconSize(), QSize(8, 8));
    QSignalSpy home(&tabs, &ui_tab_widget_t::sig_add_home);
    QTest::mouseClick(add_button, Qt::LeftButton);
    EXPECT_EQ(home.count(), 1);

    ui_push_button_t* tab = bar()->get_tab_button(0);
    EXPECT_EQ(tab->objectName(), "TabButton");
    EXPECT_TRUE(tab->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(tab->maximumWidth(), 180);
    EXPECT_EQ(tab->iconSize(), QSize(25, 25));
    auto* close = tab->findChild<ui_push_button_t*>("CloseButton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->maximumSize(), QSize(15, 15));
    EXPECT_EQ(close->geometry().right(), tab->width() - 1);
    EXPECT_EQ(close->geometry().center().y(), tab->rect().center().y());

    // A replaced tab has no width limit.
    tabs.replace_current_page(new QLabel("Wide"), "A much longer title of a page");
    EXPECT_EQ(bar()->get_tab_button(0)->maximumWidth(), QWIDGETSIZE_MAX);

    // tabSpacing is a declared Qt property, so setProperty returns true and the new value reaches
    // get_tab_spacing.
    EXPECT_EQ(bar()->property("tabSpacing").toInt(), 1);
    EXPECT_TRUE(bar()->setProperty("tabSpacing", 6));
    EXPECT_EQ(bar()->get_tab_spacing(), 6);
}

TEST(tab_screenshot, a_strip_of_three_tabs)
{
    // A standalone widget rather than the fixture, so it can take its own size and selection. Only
    // Home gets an icon. Index 1 is selected and must be drawn in the selected colour.
    ui_tab_widget_t tabs;
    tabs.resize(760, 220);
    for (const char* title : {"Home", "Custom IQ", "Bluetooth LE"}) {
        auto* page = new QLabel(QString("%1 page").arg(title));
        page->setAlignment(Qt::AlignCenter);
        tabs.add_page(page, title, QString(title) == "Home" ? QIcon(":/image/Home.png") : QIcon());
    }
    tabs.set_current_index(1);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    ui_push_button_t* selected = tabs.get_tab_bar()->get_tab_button(1);
    EXPECT_EQ(brimvale_test::grabbed_pixel(selected, QPoint(selected->width() / 2, 2)), k_selected_colour);
    brimvale_test::save_screenshot(&tabs, "tab_strip");
}

// A deferred tab builds its page once: when it is selected or its page is asked for (shown in
// place of its stand-in when that was on show, built unseen otherwise); one removed unbuilt is
// never built. The stack stays in step.
TEST_F(tab_fixture_t, a_deferred_page_is_built_once_when_first_needed)
{
    // Index 0 is an ordinary page. The four deferred tabs each get a factory that records its
    // title in built when it runs, so the order of builds can be checked.
    add("Built");
    std::vector<QString> built;
    for (const char* title : {"Shown", "Asked", "Dropped", "Last"})
        tabs.add_deferred_page(
            [&built, title = QString(title)]() -> QWidget* {
                built.push_back(title);
                auto* page = new QLabel(title);
                page->setObjectName(title);
                return page;
            },
            title);
    EXPECT_TRUE(built.empty()) << "adding builds nothing, though each new tab was selected";
    EXPECT_EQ(titles(), (QStringList{"Built", "Shown", "Asked", "Dropped", "Last"}));
    EXPECT_FALSE(tabs.is_deferred(0));
    EXPECT_TRUE(tabs.is_deferred(4));

    // The selected tab's page asked for: it takes the stand-in's place on show.
    ASSERT_EQ(bar()->get_current_index(), 4);
    EXPECT_EQ(tabs.get_page(4)->objectName(), "Last");
    EXPECT_EQ(tabs.get_stack()->currentWidget()->objectName(), "Last");
    EXPECT_TRUE(tabs.get_page(4)->isVisible());

    press_tab(1);
    EXPECT_FALSE(tabs.is_deferred(1));
    EXPECT_EQ(tabs.get_stack()->currentWidget()->objectName(), "Shown");
    EXPECT_TRUE(tabs.get_stack()->currentWidget()->isVisible());

    // Asking for an unselected deferred page builds it without showing it, and the stack stays on
    // Shown (index 1).
    QWidget* asked = tabs.get_page(2);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->objectName(), "Asked");
    EXPECT_FALSE(asked->isVisible());
    EXPECT_EQ(tabs.get_stack()->currentIndex(), 1);

    // The page and its tab are removed separately. expect_in_step requires equal counts, so both
    // calls are needed to keep the strip and the stack in step.
    tabs.remove_page(3);
    bar()->remove_tab(3);
    flush_deletions();
    // Asks for every remaining page. All are built already, so built must not grow, which shows
    // each page is built once and Dropped never.
    for (int i = 0; i < tabs.get_count(); ++i)
        tabs.get_page(i);
    EXPECT_EQ(built, (std::vector<QString>{"Last", "Shown", "Asked"}));
    expect_in_step();
}
