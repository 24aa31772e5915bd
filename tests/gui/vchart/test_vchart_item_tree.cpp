// The chart item tree: weak links in both directions, attributes and their signal, the recorded
// picture and the order in which the root paints its children.
#include "gui_test_support.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

using item_list_t = QVector<ui_vchart_graphics_t*>;

// A picture item that records a filled square at its root rectangle, or nothing when told so.
class square_picture_t : public ui_vchart_picture_t {
public:
    // Counts each call and, unless told to record nothing, paints a red 4 × 4 square at (2, 2)
    // into the inherited picture.
    void draw_picture() override
    {
        ++recordings;
        if (record_nothing)
            return;
        QPainter painter(&picture_);
        painter.fillRect(QRect(2, 2, 4, 4), Qt::red);
    }
    int recordings = 0;
    bool record_nothing = false;
};

// A root that remembers the area of every paint event.
class root_widget_t : public ui_vchart_graphics_t {
public:
    QVector<QRect> painted;

protected:
    // Stores each paint area without drawing, so it can be compared with the whole root rectangle.
    void paintEvent(QPaintEvent* event) override { painted.append(event->rect()); }
};

} // namespace

TEST(vchart_item_tree, links_stay_consistent_through_moves_and_removals)
{
    ui_vchart_graphics_t a, b, c, d;
    a.add_child(&c);
    a.add_child(&d);
    a.add_child(&c);  // a second add changes nothing
    EXPECT_EQ(a.get_children(), (item_list_t{&c, &d}));
    EXPECT_EQ(c.get_parent_item(), &a);

    // Moving through the new parent's add_child or the item's own set_parent_item: the item stands
    // in the new parent's children only.
    b.add_child(&c);
    EXPECT_EQ(c.get_parent_item(), &b);
    EXPECT_EQ(a.get_children(), (item_list_t{&d}));
    EXPECT_EQ(b.get_children(), (item_list_t{&c}));
    c.set_parent_item(&a);
    EXPECT_EQ(a.get_children(), (item_list_t{&d, &c}));
    EXPECT_TRUE(b.get_children().isEmpty());

    // Removing a non-child or null returns false and changes nothing. A real removal clears the
    // child's parent link, leaving the child a root.
    EXPECT_FALSE(b.remove_child(&c));
    EXPECT_FALSE(a.remove_child(nullptr));
    EXPECT_TRUE(a.remove_child(&d));
    EXPECT_EQ(d.get_parent_item(), nullptr);
    EXPECT_TRUE(d.is_root_item());
    EXPECT_EQ(a.get_children(), (item_list_t{&c}));

    a.add_child(&d);
    // Clearing unlinks every child from both sides.
    a.clear_children();
    EXPECT_TRUE(a.get_children().isEmpty());
    EXPECT_EQ(c.get_parent_item(), nullptr);
    EXPECT_EQ(d.get_parent_item(), nullptr);
}

TEST(vchart_item_tree, destroyed_items_read_as_null_and_are_skipped)
{
    QStringList log;
    ui_vchart_graphics_t root;
    auto* first = new recording_item_t("first", &log);
    auto* doomed = new recording_item_t("doomed", &log);
    auto* last = new recording_item_t("last", &log);
    for (ui_vchart_graphics_t* item : {static_cast<ui_vchart_graphics_t*>(first), static_cast<ui_vchart_graphics_t*>(doomed),
                                      static_cast<ui_vchart_graphics_t*>(last)})
        root.add_child(item);
    auto* grandchild = new ui_vchart_graphics_t;
    doomed->add_child(grandchild);
    // Deleting a child drops it from its parent's list and clears the parent link of its own
    // child, so the grandchild becomes its own root.
    delete doomed;

    EXPECT_EQ(root.get_children(), (item_list_t{first, last}));
    EXPECT_EQ(grandchild->get_parent_item(), nullptr);
    EXPECT_EQ(grandchild->get_root_item(), grandchild);

    QImage image(8, 8, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Painting and event routing both skip the destroyed item. Recording items log a plain name
    // when painted and a "saw" entry when asked about an event; none of them takes the event here,
    // so routing returns false.
    root.paint(&painter);
    painter.end();
    QEvent user(QEvent::User);
    EXPECT_FALSE(root.handle_event(&user));
    EXPECT_EQ(log, (QStringList{"first", "last", "first saw", "last saw"}));

    // delete_child unlinks at once and deletes later.
    QPointer<recording_item_t> watched(last);
    // delete_child unlinks at once, so a second call finds no such child and returns false, while
    // the object lives on until deferred deletes run.
    EXPECT_TRUE(root.delete_child(last));
    EXPECT_FALSE(root.delete_child(last));
    EXPECT_FALSE(root.has_child(last));
    EXPECT_FALSE(watched.isNull());
    run_deferred_deletes();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(root.get_children(), (item_list_t{first}));
    delete first;
    delete grandchild;
}

TEST(vchart_item_tree, root_lookup_and_root_coordinates)
{
    ui_vchart_graphics_t root;
    root.resize(200, 100);
    EXPECT_EQ(root.get_root_item(), &root);
    EXPECT_EQ(root.get_root_rect(), QRect(0, 0, 200, 100));

    auto* middle = new ui_vchart_graphics_t(&root);
    middle->setGeometry(20, 10, 100, 50);
    auto* leaf = new ui_vchart_graphics_t(middle);
    leaf->setGeometry(5, 6, 30, 20);
    root.add_child(middle);
    middle->add_child(leaf);
    EXPECT_EQ(leaf->get_root_item(), &root);
    EXPECT_FALSE(leaf->is_root_item());
    // Geometry adds up through the widget parents: the leaf's (5, 6) inside the middle's (20, 10)
    // gives the root rectangle (25, 16, 30, 20), and point (1, 1) maps to (26, 17) and back.
    EXPECT_EQ(leaf->get_root_rect(), QRect(25, 16, 30, 20));
    EXPECT_EQ(leaf->map_to_root(QPoint(1, 1)), QPoint(26, 17));
    EXPECT_EQ(leaf->map_from_root(QPoint(26, 17)), QPoint(1, 1));
}

TEST(vchart_item_tree, update_of_a_child_repaints_the_whole_root)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* root = new root_widget_t;
    layout->addWidget(root);
    window.resize(300, 200);
    auto* child = new ui_vchart_graphics_t(root);
    child->setGeometry(10, 10, 20, 20);
    root->add_child(child);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    // Clearing after the first exposure leaves only the paints caused by the child's update.
    root->painted.clear();
    child->update();
    QCoreApplication::processEvents();
    ASSERT_FALSE(root->painted.isEmpty());
    // The child's update repaints the root's whole rectangle, not just the child's 20 × 20 area.
    EXPECT_EQ(root->painted.last(), root->rect());
}

TEST(vchart_item_tree, attributes_signal_only_real_changes)
{
    ui_vchart_graphics_t item;
    QSignalSpy spy(&item, &ui_vchart_graphics_t::sig_attribute_changed);
    struct step_t {
        const char* name;
        QVariant value;
        int emitted;
    };
    // Each step gives the number of signals it should emit: setting an equal value emits none, and
    // neither does an invalid value on a missing name.
    const step_t steps[] = {
        {"pen_color", QColor(Qt::red), 1},
        {"pen_color", QColor(Qt::red), 0},
        {"pen_color", QColor(Qt::blue), 1},
        {"pen_width", 2, 1},
        {"pen_width", 2, 0},
        {"missing", QVariant(), 0},  // an invalid value on a missing name changes nothing
    };
    for (const step_t& step : steps) {
        SCOPED_TRACE(step.name);
        spy.clear();
        item.set_attribute(step.name, step.value);
        ASSERT_EQ(spy.count(), step.emitted);
        if (step.emitted) {
            // The signal's first argument carries the attribute name.
            EXPECT_EQ(spy.first().first().toString(), QString(step.name));
        }
        EXPECT_EQ(item.get_attribute(QString(step.name)), step.value);
    }

    // Reading a missing name stores an invalid value, writable through the reference.
    QVariant& stored = item.get_attribute(QStringLiteral("point_size"));
    EXPECT_FALSE(stored.isValid());
    stored = 7;
    EXPECT_EQ(item.get_attribute(QStringLiteral("point_size")).toInt(), 7);
    spy.clear();
    item.set_attribute(QStringLiteral("point_size"), 7);
    EXPECT_EQ(spy.count(), 0);
}

TEST(vchart_item_tree, picture_is_recorded_once_until_cleared)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::black);
    square_picture_t item;
    auto paint_once = [&] {
        QPainter painter(&image);
        item.paint(&painter);
    };
    // Two paints record only once; the second reuses the stored picture, whose square shows at
    // pixel (3, 3).
    paint_once();
    paint_once();
    EXPECT_EQ(item.recordings, 1);
    EXPECT_FALSE(item.get_picture().isNull());
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::red));

    // Clearing nulls the picture, so the next paint records again and the one after reuses it.
    item.v_clear_picture();
    EXPECT_TRUE(item.get_picture().isNull());
    paint_once();
    paint_once();
    EXPECT_EQ(item.recordings, 2);

    // Recording nothing leaves the picture null: every paint asks again.
    item.v_clear_picture();
    item.record_nothing = true;
    // With nothing recorded, the picture stays null, so both paints record, taking the count from
    // 2 to 4.
    paint_once();
    paint_once();
    EXPECT_EQ(item.recordings, 4);
    EXPECT_TRUE(item.get_picture().isNull());
}

TEST(vchart_item_tree, children_paint_in_the_order_they_were_added)
{
    QStringList log;
    ui_vchart_graphics_t root;
    auto* under = new recording_item_t("under", &log, QRect(0, 0, 6, 6), Qt::blue);
    auto* over = new recording_item_t("over", &log, QRect(3, 3, 6, 6), Qt::green);
    auto* nested = new recording_item_t("nested", &log, QRect(5, 5, 2, 2), Qt::red);
    root.add_child(under);
    root.add_child(over);
    under->add_child(nested);  // painted with its parent, before the later sibling

    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    root.paint(&painter);
    painter.end();
    EXPECT_EQ(log, (QStringList{"under", "nested", "over"}));
    // Pixel (1, 1) lies under the first item only, and (4, 4) lies where the later sibling
    // overlaps it and turns green. At (5, 5) the nested red square was painted before the later
    // sibling, which covers it.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::green));

    // Event routing stops at the first child that takes the event.
    log.clear();
    // Setting taken_type to User makes the first child take the event, and routing stops there:
    // neither its nested child nor the later sibling logs a "saw" entry.
    under->taken_type = QEvent::User;
    QEvent user(QEvent::User);
    EXPECT_TRUE(root.handle_event(&user));
    EXPECT_EQ(log, (QStringList{"under saw"}));
    delete nested;
    delete under;
    delete over;
}

TEST(vchart_item_tree, dump_lists_the_living_children)
{
    ui_vchart_graphics_t root;
    ui_vchart_graphics_t child;
    root.add_child(&child);
    debug_line_catcher_t catcher;
    root.dump_children();
    const QStringList lines = debug_line_catcher_t::lines();
    // The dump prints a header ending in "'s children:", one line per child starting with its
    // class name, and a closing rule of 38 dashes; with one child that makes three lines.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("@ ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("'s children:")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(" -  ui_vchart_graphics_t"))) << qPrintable(lines[1]);
    EXPECT_EQ(lines[2], QString(38, QLatin1Char('-')));
}
