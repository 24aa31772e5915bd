// Setup trees: grid cells of rows and sub-groups, look-up and renaming of nodes, sub-group
// visibility against their open state, node toggling, the navigation tree and the preview tabs.
// With BRIMVALE_SCREENSHOTS=1 a tree with an open sub-group is saved.
#include "gui_test_support.h"
#include "ui_combo_box.h"
#include "ui_combo_widget.h"
#include "ui_grid_layout.h"
#include "ui_label.h"
#include "ui_line_edit.h"
#include "ui_line_widget.h"
#include "ui_push_button.h"
#include "ui_spin_box.h"
#include "ui_spin_widget.h"
#include "ui_tree_item.h"
#include "ui_tree_parameter.h"
#include "ui_tree_setup.h"
#include "ui_wave_widget.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <qpa/qwindowsysteminterface.h>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Icon resources for a node or group that is open and for one that is closed; shows_icon compares
// against them.
const char* const k_open_icon = ":/image/widget/tree_view/tree_open_16.png";
const char* const k_close_icon = ":/image/widget/tree_view/tree_close_16.png";

// Row and column of a widget in its node's grid; (-1, -1) when it is not there.
std::pair<int, int> cell_of(const ui_tree_item_t* node, QWidget* widget)
{
    // indexOf answers -1 for a widget the grid does not manage, and that becomes the (-1, -1)
    // pair.
    const int index = node->get_grid()->indexOf(widget);
    if (index < 0)
        return {-1, -1};
    int row = 0, column = 0, row_span = 0, column_span = 0;
    // Only the top-left cell is returned; the spans are read only because getItemPosition takes
    // all four out-parameters.
    node->get_grid()->getItemPosition(index, &row, &column, &row_span, &column_span);
    return {row, column};
}

// QIcon has no equality, so both icons are rendered at 16x16 and the two images are compared pixel
// for pixel.
bool shows_icon(const QPushButton* button, const char* path)
{
    return button->icon().pixmap(16, 16).toImage() == QIcon(path).pixmap(16, 16).toImage();
}

// The labels have no parent until a tree takes them; a test whose label is refused must delete it
// itself.
QList<QWidget*> labels(const QStringList& texts)
{
    QList<QWidget*> widgets;
    for (const QString& text : texts)
        widgets.append(new ui_label_t(text));
    return widgets;
}

// A tree with one node "Node" and a sub-group "Group" of three rows; the group's button is found
// by its window title.
struct grouped_tree_t {
    // Order matters for the grid: one row, then the three-member group, then one more row, so the
    // group sits between rows outside it. The group button is looked up among all SubItemButton
    // children by its window title. If none matches, group_button stays null, and the tests assert
    // against that.
    grouped_tree_t()
    {
        tree.add_node("Node");
        tree.add_item("Node", first);
        members = {new ui_line_widget_t("Member 1"), new ui_spin_widget_t("Member 2"), new ui_combo_widget_t("Member 3")};
        tree.add_sub_items("Node", "Group", members);
        tree.add_item("Node", after);
        node = tree.find_node("Node");
        for (ui_push_button_t* button : node->findChildren<ui_push_button_t*>("SubItemButton"))
            if (button->windowTitle() == "Group")
                group_button = button;
    }

    // Declared before first and after, whose member initializers create them unparented before the
    // constructor body hands them to the tree.
    ui_tree_parameter_t tree;
    ui_label_t* first = new ui_label_t("First");
    ui_label_t* after = new ui_label_t("After");
    QList<QWidget*> members;
    // Both stay null until the constructor finds them.
    ui_tree_item_t* node = nullptr;
    ui_push_button_t* group_button = nullptr;
};

} // namespace

// className comes from the nearest class with its own meta-object, so a class without one would
// report its base's name.
TEST(setup_trees, every_class_carries_its_own_name)
{
    ui_tree_parameter_t tree;
    tree.add_node("Node");
    ui_tree_setup_t navigation;
    ui_wave_widget_t previews;
    EXPECT_STREQ(tree.metaObject()->className(), "ui_tree_parameter_t");
    EXPECT_STREQ(tree.find_node("Node")->metaObject()->className(), "ui_tree_item_t");
    EXPECT_STREQ(navigation.metaObject()->className(), "ui_tree_setup_t");
    EXPECT_STREQ(previews.metaObject()->className(), "ui_wave_widget_t");
}

// Rows fill the grid two per line, and a sub-group button always starts a line of its own, leaving
// (2, 1) empty after five rows. Members continue two per line, and the next row starts a fresh
// line, so after sits at (6, 0). The cell count 13 is that cell's index, 6 * 2 + 0, plus one, so
// skipped cells count.
TEST(setup_trees, rows_and_sub_groups_fill_the_grid_two_per_row)
{
    ui_tree_parameter_t tree;
    tree.add_node("Node");
    QList<QWidget*> rows = labels({"r0", "r1", "r2", "r3", "r4"});
    for (QWidget* row : rows)
        tree.add_item("Node", row);
    // After five rows (odd) a sub-group starts on the next row, its button alone on that row.
    const QList<QWidget*> group = labels({"g0", "g1", "g2"});
    tree.add_sub_items("Node", "Group", group);
    QWidget* after = new ui_label_t("after");
    tree.add_item("Node", after);

    ui_tree_item_t* node = tree.find_node("Node");
    ui_push_button_t* button = node->findChild<ui_push_button_t*>("SubItemButton");
    ASSERT_NE(button, nullptr);
    const std::vector<std::pair<QWidget*, std::pair<int, int>>> cases = {
        {rows[0], {0, 0}}, {rows[1], {0, 1}}, {rows[2], {1, 0}},  {rows[3], {1, 1}},
        {rows[4], {2, 0}}, {button, {3, 0}},  {group[0], {4, 0}}, {group[1], {4, 1}},
        {group[2], {5, 0}}, {after, {6, 0}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cell_of(node, cases[i].first), cases[i].second) << "widget " << i;
    EXPECT_EQ(node->get_cell_count(), 13);
    // Each row is left-aligned in its cell rather than stretched over it.
    for (QWidget* widget : rows)
        EXPECT_EQ(node->get_grid()->itemAt(node->get_grid()->indexOf(widget))->alignment(), Qt::AlignLeft);
}

TEST(setup_trees, a_null_row_leaves_its_cell_empty)
{
    ui_tree_parameter_t tree;
    tree.add_node("Node");
    QList<QWidget*> rows = labels({"r0", "r1", "r2"});
    tree.add_item("Node", rows[0]);
    tree.add_item("Node", rows[1]);
    tree.add_item("Node", nullptr);
    tree.add_item("Node", rows[2]);
    ui_tree_item_t* node = tree.find_node("Node");
    EXPECT_EQ(cell_of(node, rows[2]), std::make_pair(1, 1));
    EXPECT_EQ(node->get_grid()->itemAtPosition(1, 0), nullptr);
    EXPECT_EQ(node->get_cell_count(), 4);
}

TEST(setup_trees, nodes_are_found_by_their_current_title)
{
    ui_tree_parameter_t tree;
    tree.add_node("Twin");
    tree.add_node("Twin");
    // Unparented here; the tree's node wraps it instead of building a grid.
    auto* wrapped = new QWidget;
    tree.add_node("Wrapped", wrapped);
    // Two nodes may share a title, so three nodes exist.
    ASSERT_EQ(tree.get_node_count(), 3);

    // The first of two nodes of one title takes the row; an unknown title takes nothing.
    QWidget* row = new ui_label_t("row");
    tree.add_item("Twin", row);
    // Index 0 in node 0's grid shows that the first Twin took the row, and node 1's empty count
    // shows that the second did not.
    EXPECT_EQ(tree.get_node(0)->get_grid()->indexOf(row), 0);
    EXPECT_EQ(tree.get_node(1)->get_cell_count(), 0);
    auto* stray = new ui_label_t("stray");
    tree.add_item("Missing", stray);
    tree.add_sub_items("Missing", "Group", {});
    // A refused row is never reparented, so the test deletes it itself.
    EXPECT_EQ(stray->parent(), nullptr);
    delete stray;

    // A node that wraps a widget has no grid and takes no rows.
    ui_tree_item_t* wrapper = tree.find_node("Wrapped");
    EXPECT_EQ(wrapper->get_content(), wrapped);
    EXPECT_EQ(wrapper->get_grid(), nullptr);
    auto* refused = new ui_label_t("refused");
    tree.add_item("Wrapped", refused);
    tree.add_sub_items("Wrapped", "Group", {});
    EXPECT_EQ(refused->parent(), nullptr);
    EXPECT_EQ(wrapper->findChild<ui_push_button_t*>("SubItemButton"), nullptr);
    delete refused;

    // Renamed, the node answers only to its new title; positions without a node are ignored.
    tree.set_node_title(0, "Renamed");
    EXPECT_EQ(tree.find_node("Renamed"), tree.get_node(0));
    EXPECT_EQ(tree.find_node("Twin"), tree.get_node(1));
    EXPECT_EQ(tree.get_node(0)->get_title(), "Renamed");
    // Positions 3 and -1 fall outside the three nodes 0 to 2, and no node 7 exists for the
    // visibility call; none of these calls may change any node.
    tree.set_node_title(3, "Nowhere");
    tree.set_node_title(-1, "Nowhere");
    tree.set_sub_item_visible(7, "Group", true);
    EXPECT_EQ(tree.find_node("Nowhere"), nullptr);
    EXPECT_EQ(tree.get_node(3), nullptr);
}

TEST(setup_trees, sub_group_members_show_only_while_the_group_is_shown_and_open)
{
    grouped_tree_t fixture;
    ui_tree_parameter_t& tree = fixture.tree;
    ASSERT_NE(fixture.group_button, nullptr);
    // The window must be shown and exposed, since isVisible is true only when the widget and all
    // its ancestors are shown.
    tree.resize(1000, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // Counts how many of the three members are visible, from 0 to 3.
    const auto members_shown = [&fixture] {
        int shown = 0;
        for (QWidget* member : fixture.members)
            shown += member->isVisible() ? 1 : 0;
        return shown;
    };

    // The group starts closed: button shown, members hidden, each tied to it by window title
    // and lined up under its text.
    EXPECT_FALSE(fixture.group_button->property("open").toBool());
    EXPECT_TRUE(shows_icon(fixture.group_button, k_close_icon));
    EXPECT_TRUE(fixture.group_button->isVisible());
    EXPECT_EQ(members_shown(), 0);
    for (QWidget* member : fixture.members)
        EXPECT_EQ(member->windowTitle(), "Group");
    // A row outside the group keeps QLabel's default indent of -1, so the 20 pixels belong to
    // group members only.
    EXPECT_EQ(static_cast<ui_line_widget_t*>(fixture.members[0])->label->indent(), 20);
    EXPECT_EQ(static_cast<ui_spin_widget_t*>(fixture.members[1])->label->indent(), 20);
    EXPECT_EQ(static_cast<ui_combo_widget_t*>(fixture.members[2])->label->indent(), 20);
    EXPECT_EQ(fixture.first->indent(), -1);

    // Shown while closed: the button alone comes back.
    tree.set_sub_item_visible(0, "Group", false);
    EXPECT_FALSE(fixture.group_button->isVisible());
    tree.set_sub_item_visible(0, "Group", true);
    EXPECT_TRUE(fixture.group_button->isVisible());
    EXPECT_EQ(members_shown(), 0);

    // Opening shows the members; hiding the group hides button and members; showing it again
    // while open brings all back.
    QTest::mouseClick(fixture.group_button, Qt::LeftButton);
    // The open property and the icon flip together on each click.
    EXPECT_TRUE(fixture.group_button->property("open").toBool());
    EXPECT_TRUE(shows_icon(fixture.group_button, k_open_icon));
    EXPECT_EQ(members_shown(), 3);
    tree.set_sub_item_visible(0, "Group", false);
    EXPECT_FALSE(fixture.group_button->isVisible());
    EXPECT_EQ(members_shown(), 0);
    tree.set_sub_item_visible(0, "Group", true);
    EXPECT_EQ(members_shown(), 3);

    // Closing hides the members again; rows outside the group never change.
    QTest::mouseClick(fixture.group_button, Qt::LeftButton);
    EXPECT_TRUE(shows_icon(fixture.group_button, k_close_icon));
    EXPECT_EQ(members_shown(), 0);
    EXPECT_TRUE(fixture.first->isVisible());
    EXPECT_TRUE(fixture.after->isVisible());

    // An unknown sub title changes nothing.
    tree.set_sub_item_visible(0, "Other", false);
    EXPECT_TRUE(fixture.group_button->isVisible());
}

// The group is opened first, so the fold has visible members to hide.
TEST(setup_trees, pressing_a_node_button_folds_its_whole_content)
{
    grouped_tree_t fixture;
    fixture.tree.resize(1000, 400);
    fixture.tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.tree));
    QTest::mouseClick(fixture.group_button, Qt::LeftButton);
    ASSERT_TRUE(fixture.members[0]->isVisible());

    // The node's own fold button, apart from the group's SubItemButton; it starts open.
    ui_push_button_t* button = fixture.node->get_tree_button();
    EXPECT_EQ(button->objectName(), "TreeButton");
    EXPECT_TRUE(button->property("open").toBool());
    EXPECT_TRUE(shows_icon(button, k_open_icon));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->property("open").toBool());
    EXPECT_TRUE(shows_icon(button, k_close_icon));
    // Content, rows and members all hide, while the button that unfolds the node stays visible.
    EXPECT_FALSE(fixture.node->get_content()->isVisible());
    EXPECT_FALSE(fixture.members[0]->isVisible());
    EXPECT_FALSE(fixture.first->isVisible());
    EXPECT_TRUE(button->isVisible());

    // Unfolding brings back what was shown before, the open group's members included.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->property("open").toBool());
    EXPECT_TRUE(shows_icon(button, k_open_icon));
    EXPECT_TRUE(fixture.first->isVisible());
    EXPECT_TRUE(fixture.members[0]->isVisible());
}

TEST(setup_trees, tree_frame_navigation_tree_and_preview_tabs)
{
    ui_tree_parameter_t tree;
    // Click focus lets the tree take the focus from the mouse, but not from Tab or the wheel.
    EXPECT_EQ(tree.focusPolicy(), Qt::ClickFocus);
    auto* scroll = tree.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The scroll area resizes its content to its width and never shows a horizontal bar, so rows
    // must fit the width; vertically it scrolls once nodes outgrow the height.
    EXPECT_TRUE(scroll->widgetResizable());
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // Nodes stack at the top of a tall tree, in the order they were added.
    tree.add_node("One");
    tree.add_node("Two");
    tree.resize(1000, 600);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // Nodes sit at the top, within 2 pixels, in order, and the second ends above the middle of the
    // 600-pixel tree, so spare height is not spread over the nodes.
    EXPECT_LE(tree.get_node(0)->y(), 2);
    EXPECT_LT(tree.get_node(0)->y(), tree.get_node(1)->y());
    EXPECT_LT(tree.get_node(1)->geometry().bottom(), 300);

    ui_tree_setup_t navigation;
    EXPECT_EQ(navigation.frameShape(), QFrame::NoFrame);
    // Either way of hiding the header passes.
    EXPECT_TRUE(navigation.isHeaderHidden() || navigation.header()->isHidden());
    EXPECT_TRUE(navigation.header()->stretchLastSection());

    ui_wave_widget_t previews;
    QTabWidget* tabs = previews.get_tab_widget();
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::North);
    // Kept so it can be deleted after removal: the test owns the removed page, so remove_tab must
    // leave it alive.
    auto* iq = new QWidget;
    previews.add_tab(iq, "IQ");
    previews.add_tab(new QWidget, "Spectrum");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Spectrum");
    // Removing tab 0 moves Spectrum to index 0.
    previews.remove_tab(0);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Spectrum");
    delete iq;
}

TEST(setup_trees, screenshot_of_a_tree_with_an_open_sub_group)
{
    QWidget page;
    // The same object name as the host in the kit's colour test; the page colour checked below is
    // read from this page.
    page.setObjectName("Param");
    auto* layout = new QVBoxLayout(&page);
    // No margins, so the tree fills the page and the corner pixel checked below falls inside it.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tree = new ui_tree_parameter_t;
    layout->addWidget(tree);

    tree->add_node("General Settings");
    auto* name = new ui_line_widget_t("Waveform Name");
    name->line_edit->setText("SUN_OFDM_1");
    auto* rate = new ui_line_widget_t("Sampling Rate");
    rate->line_edit->set_value_type(4);
    rate->line_edit->set_value(2.4e6);
    auto* length = new ui_line_widget_t("Waveform Length");
    length->line_edit->set_value_type(5);
    length->line_edit->set_value(0.0005);
    // A disabled row, so the screenshot shows that state too.
    length->setEnabled(false);
    auto* frames = new ui_spin_widget_t("Number of Frames");
    frames->spin_box->setValue(4);
    for (QWidget* row : {static_cast<QWidget*>(name), static_cast<QWidget*>(rate), static_cast<QWidget*>(length),
                         static_cast<QWidget*>(frames)})
        tree->add_item("General Settings", row);

    auto* filter = new ui_combo_widget_t("Filter");
    filter->combo_box->addItems({"Root Cosine", "Gaussian"});
    auto* alpha = new ui_line_widget_t("Alpha");
    alpha->line_edit->set_value_type(1);
    alpha->line_edit->set_value(0.35, 2);
    auto* taps = new ui_spin_widget_t("Filter Length");
    taps->spin_box->setValue(32);
    // Two groups on one node; only Baseband Filter is opened below, so Impairments shows closed.
    tree->add_sub_items("General Settings", "Baseband Filter", {filter, alpha, taps});
    tree->add_sub_items("General Settings", "Impairments", {new ui_line_widget_t("IQ Gain Imbalance")});

    tree->add_node("MAC Header");
    auto* frame_type = new ui_combo_widget_t("Frame Type");
    frame_type->combo_box->addItems({"Data", "Acknowledgment", "Beacon"});
    tree->add_item("MAC Header", frame_type);
    auto* sequence = new ui_line_widget_t("Sequence Number");
    sequence->line_edit->set_hex_value(0x2A, 2);
    tree->add_item("MAC Header", sequence);
    // A third node, folded before the screenshot.
    tree->add_node("Folded");
    tree->add_item("Folded", new ui_line_widget_t("Hidden Row"));

    page.resize(1000, 420);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ui_tree_item_t* general = tree->find_node("General Settings");
    // Groups are found by window title among the SubItemButton children, as the fixture does.
    for (ui_push_button_t* button : general->findChildren<ui_push_button_t*>("SubItemButton"))
        if (button->windowTitle() == "Baseband Filter")
            QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(tree->find_node("Folded")->get_tree_button(), Qt::LeftButton);
    EXPECT_TRUE(alpha->isVisible());
    EXPECT_EQ(alpha->line_edit->text(), "0.35");
    EXPECT_EQ(rate->line_edit->text(), "2.4 MHz");
    // The tree lies on the page colour, and the two columns of rows fit side by side.
    EXPECT_EQ(brimvale_test::grabbed_pixel(&page, QPoint(page.width() - 3, page.height() - 3)), QColor("#0C0C0E"));
    // rate is the second row of its node, so it sits in the right column; at 1000 pixels it must
    // end inside the tree, since no horizontal bar could reach it.
    EXPECT_LE(rate->geometry().right(), tree->width());
    brimvale_test::save_screenshot(&page, "setup_tree");
}

namespace {

// A wheel notch as the window system delivers it (spontaneous: Qt hands an unaccepted one on to
// the parents), over the middle of the widget.
void turn_wheel(QWidget* over, int delta_y)
{
    // The wheel event is given to the top-level window, so the widget's centre is mapped into
    // window coordinates.
    QWidget* window = over->window();
    const QPoint local = over->mapTo(window, over->rect().center());
    // Window-local and global positions, no pixel delta, and an angle delta where 120 is one
    // notch; a negative delta turns downwards.
    QWindowSystemInterface::handleWheelEvent(window->windowHandle(), QPointF(local),
                                             QPointF(window->mapToGlobal(local)), QPoint(), QPoint(0, delta_y));
    // Lets the event queued through the window system interface reach the widgets before the
    // caller reads values.
    QCoreApplication::processEvents();
}

} // namespace

// Turning the wheel over a tall tree scrolls it, whatever editor is under the pointer; only the
// editor that holds the focus takes the wheel for its value.
TEST(setup_trees, the_wheel_scrolls_the_tree_and_changes_only_a_focused_editor)
{
    ui_tree_parameter_t tree;
    tree.add_node("Node");
    std::vector<ui_spin_widget_t*> spins;
    std::vector<ui_combo_widget_t*> combos;
    // Forty rows at two per line make twenty lines, far more than 300 pixels can show, so the
    // scroll bar gets a range.
    for (int row = 0; row < 20; ++row) {
        spins.push_back(new ui_spin_widget_t(QString("Spin %1").arg(row)));
        // A mid-range value, like combo index 1 below, leaves room to move either way, so any
        // change from the wheel shows.
        spins.back()->spin_box->setRange(0, 100);
        spins.back()->spin_box->setValue(50);
        tree.add_item("Node", spins.back());
        combos.push_back(new ui_combo_widget_t(QString("Combo %1").arg(row)));
        combos.back()->combo_box->addItems({"A", "B", "C"});
        combos.back()->combo_box->setCurrentIndex(1);
        tree.add_item("Node", combos.back());
    }
    tree.resize(1100, 300); // two rows side by side
    tree.show();
    // The window must be active for setFocus to give an editor the focus later.
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    auto* scroll = tree.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    brimvale_test::save_screenshot(&tree, "setup_tree_wheel_before");

    struct editor_t {
        QWidget* box;
        std::function<int()> value;
    };
    // Editors on the second line, visible at the top while the bar is at 0, so the wheel lands on
    // them.
    const editor_t editors[] = {{combos[1]->combo_box, [&] { return combos[1]->combo_box->currentIndex(); }},
                                {spins[1]->spin_box, [&] { return spins[1]->spin_box->value(); }}};
    for (const editor_t& editor : editors) {
        SCOPED_TRACE(editor.box->metaObject()->className());
        // Back to the top, so the editor is under the pointer and any scrolling shows as a value
        // above 0.
        bar->setValue(0);
        const int value = editor.value();
        turn_wheel(editor.box, -120);
        EXPECT_EQ(editor.value(), value);
        EXPECT_FALSE(editor.box->hasFocus()); // the wheel did not take the focus either
        EXPECT_GT(bar->value(), 0);
        // Strong focus takes the focus from Tab and clicks but not from the wheel, which
        // Qt::WheelFocus would.
        EXPECT_EQ(editor.box->focusPolicy(), Qt::StrongFocus);
    }
    brimvale_test::save_screenshot(&tree, "setup_tree_wheel_after");

    for (const editor_t& editor : editors) {
        SCOPED_TRACE(editor.box->metaObject()->className());
        bar->setValue(0);
        // With the focus, the editor takes the wheel, changes its value and keeps the event, so
        // the tree stays at 0.
        editor.box->setFocus();
        ASSERT_TRUE(editor.box->hasFocus());
        const int value = editor.value();
        turn_wheel(editor.box, -120);
        EXPECT_NE(editor.value(), value);
        EXPECT_EQ(bar->value(), 0);
    }
}
