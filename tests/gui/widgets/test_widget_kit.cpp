// The widget kit: the class names the style sheet selects on, the fixed sizes, step signals, item
// enabling, titled panels, eliding labels, table presses, dialog and menu frames and the progress
// dialog.
#include "gui_test_support.h"
#include "ui_check_box.h"
#include "ui_combo_box.h"
#include "ui_combo_widget.h"
#include "ui_dialog_base.h"
#include "ui_double_spin_box.h"
#include "ui_grid_layout.h"
#include "ui_group_box.h"
#include "ui_label.h"
#include "ui_list_widget.h"
#include "ui_menu.h"
#include "ui_progress_bar.h"
#include "ui_push_button.h"
#include "ui_radio_button.h"
#include "ui_spin_box.h"
#include "ui_spin_widget.h"
#include "ui_table_view.h"

#include <gtest/gtest.h>

#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScroller>
#include <QtWidgets/QStyledItemDelegate>

#include <limits>
#include <memory>

namespace {

// The full int range, the default that ui_spin_box_t must have and that the spin row must carry
// too.
constexpr int k_int_min = std::numeric_limits<int>::min();
constexpr int k_int_max = std::numeric_limits<int>::max();

} // namespace

// The sheet selects on these names: a class without its own meta-object would take its base's.
TEST(widget_kit, every_class_carries_its_own_name)
{
    // The parent owns every widget below and deletes them at the end; the grid layout has no
    // parent.
    QWidget parent;
    const std::pair<QObject*, const char*> cases[] = {
        {new ui_dialog_base_t(&parent), "ui_dialog_base_t"},
        {new ui_push_button_t(&parent), "ui_push_button_t"},
        {new ui_check_box_t(&parent), "ui_check_box_t"},
        {new ui_radio_button_t("r", &parent), "ui_radio_button_t"},
        {new ui_spin_box_t(&parent), "ui_spin_box_t"},
        {new ui_double_spin_box_t(&parent), "ui_double_spin_box_t"},
        {new ui_combo_box_t(&parent), "ui_combo_box_t"},
        {new ui_combo_widget_t(&parent), "ui_combo_widget_t"},
        {new ui_spin_widget_t("s", &parent), "ui_spin_widget_t"},
        {new ui_grid_layout_t, "ui_grid_layout_t"},
        {new ui_group_box_t("", "g", &parent), "ui_group_box_t"},
        {new ui_label_t(&parent), "ui_label_t"},
        {new ui_list_widget_t(&parent), "ui_list_widget_t"},
        {new ui_table_view_t(&parent), "ui_table_view_t"},
        {new ui_menu_t(&parent), "ui_menu_t"},
        {new ui_progress_bar_t("p", "t", &parent), "ui_progress_bar_t"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.first->metaObject()->className(), c.second);
    // cases[9] is the parentless grid layout, the only object the parent does not delete.
    delete cases[9].first;
}

// Each control is fixed at 24 pixels high, except the push button, which may grow above its
// 24-pixel minimum.
TEST(widget_kit, controls_are_one_row_high)
{
    QWidget parent;
    struct size_case_t {
        QWidget* widget;
        int min_height;
        int max_height;
    };
    const size_case_t cases[] = {
        {new ui_push_button_t("Update", &parent), 24, QWIDGETSIZE_MAX},
        {new ui_check_box_t("On", &parent), 24, 24},
        {new ui_radio_button_t("On", &parent), 24, 24},
        {new ui_spin_box_t(&parent), 24, 24},
        {new ui_double_spin_box_t(&parent), 24, 24},
        {new ui_combo_box_t(&parent), 24, 24},
        {new ui_label_t("Text", &parent), 24, 24},
    };
    for (const size_case_t& c : cases) {
        SCOPED_TRACE(c.widget->metaObject()->className());
        EXPECT_EQ(c.widget->minimumHeight(), c.min_height);
        EXPECT_EQ(c.widget->maximumHeight(), c.max_height);
    }
}

TEST(widget_kit, spin_box_ranges)
{
    ui_spin_box_t spin;
    EXPECT_EQ(spin.minimum(), k_int_min);
    EXPECT_EQ(spin.maximum(), k_int_max);
    spin.setValue(k_int_min);
    EXPECT_EQ(spin.value(), k_int_min);

    ui_double_spin_box_t double_spin;
    EXPECT_EQ(double_spin.minimum(), 0.0);
    // The double spin box keeps Qt's default range of 0 to 99.99 but shows 6 decimals and starts
    // 200 pixels wide.
    EXPECT_EQ(double_spin.maximum(), 99.99);
    EXPECT_EQ(double_spin.decimals(), 6);
    EXPECT_EQ(double_spin.width(), 200);
}

// Steps from keys, page keys and the wheel (over a focused box) are reported with Qt's count, after the value moved;
// typed input is not a step.
TEST(widget_kit, spin_boxes_report_steps_not_typing)
{
    ui_spin_box_t spin;
    ui_double_spin_box_t double_spin;
    // A negative minimum lets the second Down go below zero; with the default minimum of 0 the
    // value would not move.
    double_spin.setRange(-1000, 1000);
    for (QAbstractSpinBox* box : {static_cast<QAbstractSpinBox*>(&spin), static_cast<QAbstractSpinBox*>(&double_spin)}) {
        SCOPED_TRACE(box->metaObject()->className());
        // Connected by signal name, because only a QAbstractSpinBox pointer is in hand.
        QSignalSpy steps(box, SIGNAL(sig_stepped(int)));
        // Starting at 0: Up gives 1, two Downs give -1, PageUp adds 10 for 9, and the wheel notch
        // below adds 1. So the text reads 10, and the reported counts are 1, -1, -1, 10, 1.
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_PageUp);
        // The wheel steps only a box that holds the focus.
        box->show();
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        // An angle delta of 120 is one notch up; the final false says the direction is not
        // inverted.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        ASSERT_EQ(steps.count(), 5);
        const int expected[] = {1, -1, -1, 10, 1};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(steps.at(i).at(0).toInt(), expected[i]);
        EXPECT_EQ(box->text().toDouble(), 10.0);

        // Selecting first makes the typed 42 replace the text; the count must stay at 5.
        box->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(box, "42");
        EXPECT_EQ(steps.count(), 5);
    }
}

TEST(widget_kit, combo_items_can_be_disabled_and_enabled_again)
{
    ui_combo_box_t combo;
    combo.addItems({"BPSK", "QPSK", "8PSK"});
    // A disabled item loses both its enabled and selectable flags and is painted grey.
    combo.set_item_enabled(1, false);
    const QModelIndex item = combo.model()->index(1, 0);
    EXPECT_FALSE(combo.model()->flags(item) & Qt::ItemIsEnabled);
    EXPECT_FALSE(combo.model()->flags(item) & Qt::ItemIsSelectable);
    EXPECT_EQ(combo.itemData(1, Qt::ForegroundRole).value<QColor>(), QColor("#787878"));

    // The keyboard passes over the disabled item.
    combo.setCurrentIndex(0);
    // From item 0, one Down skips the disabled item 1 and lands on 2.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentIndex(), 2);

    combo.set_item_enabled(1, true);
    EXPECT_TRUE(combo.model()->flags(item) & Qt::ItemIsEnabled);
    EXPECT_EQ(combo.itemData(1, Qt::ForegroundRole).value<QColor>(), QColor("#f3f3f3"));

    QSignalSpy changes(combo.model(), &QAbstractItemModel::dataChanged);
    // With three items only 0 to 2 exist, so -1 and 3 must touch nothing and emit no dataChanged.
    combo.set_item_enabled(-1, false);
    combo.set_item_enabled(3, false);
    EXPECT_EQ(changes.count(), 0);
}

TEST(widget_kit, combo_list_is_a_frameless_translucent_drag_scrolled_popup)
{
    auto combo = std::make_unique<ui_combo_box_t>();
    // The list view's window is the popup container that Qt builds for the combo box.
    QWidget* popup = combo->view()->window();
    EXPECT_EQ(popup->windowType(), Qt::Popup);
    EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(popup->windowFlags() & Qt::NoDropShadowWindowHint);
    EXPECT_TRUE(popup->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_NE(qobject_cast<QStyledItemDelegate*>(combo->itemDelegate()), nullptr);
    EXPECT_EQ(combo->view()->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    QWidget* viewport = combo->view()->viewport();
    // A scroller on the viewport lets the list be dragged, and it moves pixel by pixel.
    EXPECT_TRUE(QScroller::hasScroller(viewport));
    combo.reset();
}

TEST(widget_kit, labelled_rows)
{
    ui_combo_widget_t combo_row("Modulation");
    // A labelled row is at most 430 pixels wide, of which the editor takes up to 220.
    EXPECT_EQ(combo_row.width(), 430);
    EXPECT_EQ(combo_row.maximumWidth(), 430);
    EXPECT_EQ(combo_row.combo_box->maximumWidth(), 220);
    ASSERT_NE(combo_row.label, nullptr);
    EXPECT_EQ(combo_row.label->get_full_text(), "Modulation");

    // Without a text, no label is made and the width is not capped.
    ui_combo_widget_t bare;
    EXPECT_EQ(bare.label, nullptr);
    EXPECT_NE(bare.combo_box, nullptr);
    EXPECT_EQ(bare.maximumWidth(), QWIDGETSIZE_MAX);

    ui_spin_widget_t spin_row("Symbols");
    EXPECT_EQ(spin_row.maximumWidth(), 430);
    EXPECT_EQ(spin_row.spin_box->maximumWidth(), 220);
    EXPECT_EQ(spin_row.spin_box->minimum(), k_int_min);
    auto* layout = qobject_cast<QHBoxLayout*>(spin_row.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 10);
    // The first two layout items stretch 2 to 4, with 10 pixels between them.
    EXPECT_EQ(layout->stretch(0), 2);
    EXPECT_EQ(layout->stretch(1), 4);

    ui_grid_layout_t grid;
    // 85 pixels between grid columns and 5 between lines; SetMinimumSize keeps the grid from
    // shrinking below its contents.
    EXPECT_EQ(grid.horizontalSpacing(), 85);
    EXPECT_EQ(grid.verticalSpacing(), 5);
    EXPECT_EQ(grid.sizeConstraint(), QLayout::SetMinimumSize);
}

TEST(widget_kit, group_box_parts_and_icon)
{
    struct icon_case_t {
        QString path;
        bool shown;
        bool has_pixmap;
    };
    // No path hides the icon label, and a path to a resource shows a 12x12 pixmap. A path that
    // loads nothing still shows the label, but without a pixmap.
    const icon_case_t cases[] = {
        {"", false, false},
        {":/image/source.svg", true, true},
        {":/image/no_such_icon.svg", true, false},  // an empty 12x12 area
    };
    for (const icon_case_t& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        ui_group_box_t box(c.path, "Data Source");
        // Shown so that isVisible reports the icon label's own state.
        box.show();
        EXPECT_EQ(box.title_bar->objectName(), "TitleBar");
        EXPECT_EQ(box.icon_label->objectName(), "Icon");
        EXPECT_EQ(box.body->objectName(), "Body");
        EXPECT_EQ(box.title_bar->maximumHeight(), 24);
        EXPECT_EQ(box.title_label->text(), "Data Source");
        EXPECT_EQ(box.icon_label->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(box.icon_label->size(), QSize(12, 12));
        }
        const QPixmap pixmap = box.icon_label->pixmap(Qt::ReturnByValue);
        EXPECT_EQ(!pixmap.isNull(), c.has_pixmap);
        if (c.has_pixmap) {
            EXPECT_EQ(pixmap.size(), QSize(12, 12));
        }
        // The icon always comes before the title in the title bar, even while hidden.
        EXPECT_EQ(box.title_layout->indexOf(box.icon_label), 0);
        EXPECT_EQ(box.title_layout->indexOf(box.title_label), 1);
    }
}

TEST(widget_kit, an_eliding_label_shows_what_fits_and_the_rest_as_tooltip)
{
    const QString text = "Symbol rate of the second carrier group";
    ui_label_t label(text);
    label.set_elide_enabled(true);
    label.resize(100, 24);
    label.show();
    // At 100 pixels the text cannot fit, so it ends in an ellipsis, U+2026, and the tooltip holds
    // all of it.
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << qPrintable(label.text());
    EXPECT_EQ(label.toolTip(), text);
    EXPECT_EQ(label.get_full_text(), text);

    // Ten pixels beyond the text's width in the label's own font are enough to show all of it and
    // drop the tooltip.
    label.resize(label.fontMetrics().horizontalAdvance(text) + 10, 24);
    EXPECT_EQ(label.text(), text);
    EXPECT_TRUE(label.toolTip().isEmpty());

    // A text put through QLabel::setText gives way to the kept text at the next resize.
    label.QLabel::setText("other");
    label.resize(120, 24);
    EXPECT_EQ(label.get_full_text(), text);
    // At 120 pixels the kept text is elided again, so it starts with Symbol rather than showing
    // other.
    EXPECT_TRUE(label.text().startsWith("Symbol"));

    // Rich text is never elided.
    label.set_text("<b>Symbol rate of the second carrier group</b>");
    EXPECT_EQ(label.text(), "<b>Symbol rate of the second carrier group</b>");
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(widget_kit, an_auto_fit_label_shrinks_its_font_down_to_one_pixel)
{
    ui_label_t label;
    label.set_auto_fit_enabled(true);
    label.set_elide_enabled(true);
    label.resize(30, 24);
    label.show();
    // Two hundred W cannot fit in 30 pixels at any size, so the font bottoms out at 1 pixel and
    // the text is still elided.
    label.set_text(QString(200, 'W'));
    EXPECT_EQ(label.font().pixelSize(), 1);
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));

    label.resize(400, 24);
    label.set_text("Fits");
    // With room again, the font returns to the label's own pixel size.
    EXPECT_EQ(label.font().pixelSize(), label.get_pixel_size());
}

// A press outside the cells reports row -1, clears the selection, and the previous current cell
// becomes current (and selected) again.
TEST(widget_kit, table_presses_report_rows_and_keep_a_current_cell)
{
    QStandardItemModel model(3, 2);
    ui_table_view_t table;
    table.setModel(&model);
    table.resize(300, 300);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QSignalSpy clicks(&table, &ui_table_view_t::sig_click);

    const QRect cell = table.visualRect(model.index(1, 1));
    // A click at the centre of row 1, column 1 reports row 1 and makes that cell current.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(table.currentIndex(), model.index(1, 1));

    // Three rows end well before y = 280 in a 300-pixel table, so this press hits no cell.
    const QPoint below(cell.center().x(), 280);
    QTest::mousePress(table.viewport(), Qt::LeftButton, Qt::NoModifier, below);
    ASSERT_EQ(clicks.count(), 2);
    // The report comes on the press itself, before any release.
    EXPECT_EQ(clicks.at(1).at(0).toInt(), -1);
    EXPECT_EQ(table.currentIndex(), model.index(1, 1));
    EXPECT_TRUE(table.selectionModel()->isSelected(model.index(1, 1)));
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(table.currentIndex(), model.index(1, 1));

    EXPECT_EQ(table.horizontalHeader()->objectName(), "Horizontal");
    EXPECT_EQ(table.verticalHeader()->objectName(), "Vertical");
    // Rows keep a fixed height that the user cannot drag.
    EXPECT_EQ(table.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST(widget_kit, lists_and_tables_never_overshoot)
{
    ui_list_widget_t list;
    ui_table_view_t table;
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&list), static_cast<QAbstractItemView*>(&table)}) {
        ASSERT_TRUE(QScroller::hasScroller(view->viewport()));
        const QScrollerProperties properties = QScroller::scroller(view->viewport())->scrollerProperties();
        // Overshoot is off on both axes, so a drag stops at the ends instead of bouncing.
        for (auto metric : {QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::VerticalOvershootPolicy})
            EXPECT_EQ(properties.scrollMetric(metric).value<QScrollerProperties::OvershootPolicy>(),
                      QScrollerProperties::OvershootAlwaysOff);
        EXPECT_EQ(view->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
        EXPECT_EQ(view->horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
    }
}

TEST(widget_kit, dialogs_carry_only_a_close_button_and_menus_no_frame)
{
    ui_dialog_base_t dialog("Download");
    // Qt adds the title and system-menu hints that a close button needs; no other button shows.
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // None of the help, minimize and maximize hints may be set.
    const Qt::WindowFlags other_buttons = Qt::WindowContextHelpButtonHint | Qt::WindowMinimizeButtonHint |
                                          Qt::WindowMaximizeButtonHint;
    EXPECT_FALSE(dialog.windowFlags() & other_buttons);
    EXPECT_EQ(dialog.windowTitle(), "Download");
    auto* content = new QWidget;
    // The margins go to the dialog's layout, and the content becomes the dialog's child.
    dialog.set_central_widget(content, QMargins(1, 2, 3, 4));
    EXPECT_EQ(dialog.layout()->contentsMargins(), QMargins(1, 2, 3, 4));
    EXPECT_EQ(content->parentWidget(), &dialog);

    // An ampersand mnemonic stays in the title as given.
    ui_menu_t menu("&File");
    EXPECT_EQ(menu.title(), "&File");
    EXPECT_EQ(menu.windowType(), Qt::Popup);
    EXPECT_TRUE(menu.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(menu.windowFlags() & Qt::NoDropShadowWindowHint);
    EXPECT_TRUE(menu.testAttribute(Qt::WA_TranslucentBackground));
}

TEST(widget_kit, progress_dialog_parts_and_self_deletion)
{
    // A QPointer turns null once the dialog is deleted, which is how self-deletion is seen.
    QPointer<ui_progress_bar_t> dialog = new ui_progress_bar_t("Progress", "Please wait for a while ...");
    EXPECT_EQ(dialog->windowTitle(), "Progress");
    // Fixed at 700 by 200: minimum and maximum are equal.
    EXPECT_EQ(dialog->minimumSize(), QSize(700, 200));
    EXPECT_EQ(dialog->maximumSize(), QSize(700, 200));
    EXPECT_EQ(dialog->progress_bar->objectName(), "ui_progress_bar_progress");
    EXPECT_EQ(dialog->progress_bar->size(), QSize(585, 35));
    EXPECT_FALSE(dialog->progress_bar->isTextVisible());
    EXPECT_EQ(dialog->info_label->objectName(), "nProgressBar_info");
    EXPECT_EQ(dialog->info_label->text(), "Please wait for a while ...");
    dialog->set_value(40);
    EXPECT_EQ(dialog->progress_bar->value(), 40);

    dialog->show();
    dialog->close();
    // Closing must schedule the deletion; sending the posted DeferredDelete events carries it out
    // now instead of on a later event loop turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// The hover, pressed and disabled colours belong to the kit button: a plain QPushButton keeps
// the rest colour.
TEST(widget_kit, only_kit_buttons_take_the_state_colours)
{
    QWidget host;
    host.setObjectName("Param");
    auto* layout = new QHBoxLayout(&host);
    auto* kit = new ui_push_button_t("Kit");
    auto* plain = new QPushButton("Plain");
    layout->addWidget(kit);
    layout->addWidget(plain);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(kit->size().height(), 24);
    EXPECT_GE(kit->width(), 76);

    // Read three pixels in from each button's top-left corner.
    const QPoint corner(3, 3);
    EXPECT_EQ(brimvale_test::grabbed_pixel(plain, corner), QColor("#006CC2"));
    kit->setEnabled(false);
    plain->setEnabled(false);
    EXPECT_EQ(brimvale_test::grabbed_pixel(kit, corner), QColor("#cccccc"));
    EXPECT_EQ(brimvale_test::grabbed_pixel(plain, corner), QColor("#006CC2"));
}
