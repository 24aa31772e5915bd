// The kit in the dark theme as a page shows it: panels, labelled rows, fields, check and radio
// states, buttons, a table, a list, the toolbar icons and the images of the resource tree. With
// BRIMVALE_SCREENSHOTS=1 the views are saved under build/screenshots/.
#include "gui_test_support.h"
#include "ui_check_box.h"
#include "ui_combo_box.h"
#include "ui_combo_widget.h"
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

#include <utility>

#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace {

ui_group_box_t* fields_panel()
{
    auto* panel = new ui_group_box_t(":/image/data_source.svg", "Data Source");
    panel->title_layout->addWidget(new ui_push_button_t("Edit..."));
    auto* grid = new ui_grid_layout_t;
    grid->setContentsMargins(8, 8, 8, 8);
    auto* modulation = new ui_combo_widget_t("Modulation");
    modulation->combo_box->addItems({"QPSK", "16QAM", "64QAM"});
    grid->add_widget(modulation, 0, 0);
    auto* symbols = new ui_spin_widget_t("Symbol Count");
    symbols->spin_box->setValue(1024);
    grid->add_widget(symbols, 1, 0);

    // A value row as the setup trees build it: an eliding label beside a 220-px field.
    auto* rate_row = new QFrame;
    auto* rate_layout = new QHBoxLayout(rate_row);
    rate_layout->setContentsMargins(0, 0, 0, 0);
    rate_layout->setSpacing(10);
    auto* rate_label = new ui_label_t("Symbol Rate of the second carrier group");
    rate_label->set_elide_enabled(true);
    // Ignoring the label's width hint lets the layout squeeze it below its text width, so the
    // elision shows: 430 px minus the 220 px field and 10 px spacing leaves the label 200 px.
    rate_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    rate_layout->addWidget(rate_label, 1);
    auto* rate = new QLineEdit("2.4 MHz");
    rate->setFixedSize(220, 24);
    rate_layout->addWidget(rate);
    // The fixed 430 px row, 220 px field and 10 px spacing match the geometry the labelled-row
    // test expects of ui_line_widget_t.
    rate_row->setFixedWidth(430);
    grid->add_widget(rate_row, 2, 0);

    auto* roll_off_row = new QFrame;
    auto* roll_off_layout = new QHBoxLayout(roll_off_row);
    roll_off_layout->setContentsMargins(0, 0, 0, 0);
    roll_off_layout->setSpacing(10);
    // Stretch factor 1 hands the label all spare width, so the fixed-width spin box stays at the
    // right edge.
    roll_off_layout->addWidget(new ui_label_t("Roll-off"), 1);
    auto* roll_off = new ui_double_spin_box_t;
    roll_off->setFixedWidth(220);
    roll_off->setValue(0.35);
    roll_off_layout->addWidget(roll_off);
    roll_off_row->setFixedWidth(430);
    grid->add_widget(roll_off_row, 3, 0);

    auto* disabled_combo = new ui_combo_widget_t("Disabled Combo");
    disabled_combo->combo_box->addItem("None");
    // Disabling the whole row greys both its caption and its combo box.
    disabled_combo->setEnabled(false);
    grid->add_widget(disabled_combo, 4, 0);
    // Installing the layout on the body reparents every widget added to the grid, so the panel
    // owns them.
    panel->body->setLayout(grid);
    return panel;
}

ui_group_box_t* states_panel()
{
    auto* panel = new ui_group_box_t(":/image/filter.svg", "States");
    auto* grid = new ui_grid_layout_t;
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(24);
    auto* checked = new ui_check_box_t("Checked");
    checked->setChecked(true);
    auto* partly = new ui_check_box_t("Partly");
    // Tristate lets the box hold the partly checked state as a third value.
    partly->setTristate(true);
    partly->setCheckState(Qt::PartiallyChecked);
    auto* disabled = new ui_check_box_t("Disabled");
    disabled->setChecked(true);
    disabled->setEnabled(false);
    grid->add_widget(checked, 0, 0);
    grid->add_widget(new ui_check_box_t("Unchecked"), 0, 1);
    grid->add_widget(partly, 0, 2);
    grid->add_widget(disabled, 0, 3);
    auto* selected = new ui_radio_button_t("Selected");
    selected->setChecked(true);
    auto* radio_off = new ui_radio_button_t("Disabled");
    radio_off->setEnabled(false);
    grid->add_widget(selected, 1, 0);
    grid->add_widget(new ui_radio_button_t("Unselected"), 1, 1);
    grid->add_widget(radio_off, 1, 2);
    auto* off = new ui_push_button_t("Disabled");
    off->setEnabled(false);
    grid->add_widget(new ui_push_button_t("Download"), 2, 0);
    grid->add_widget(off, 2, 1);
    panel->body->setLayout(grid);
    return panel;
}

// The table only points at the model, so the caller must keep the model alive for as long as the
// panel exists.
ui_group_box_t* data_panel(QStandardItemModel* model)
{
    auto* panel = new ui_group_box_t(":/image/device_box.svg", "Tables and Lists");
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(8, 8, 8, 8);
    auto* table = new ui_table_view_t;
    table->setModel(model);
    table->setFixedSize(350, 150);
    // Cell (1, 1) holds (1 + 1) * 1.5 + 1 = 4, so the cell showing "4" is drawn as the current
    // one.
    table->setCurrentIndex(model->index(1, 1));
    layout->addWidget(table);
    auto* list = new ui_list_widget_t;
    list->addItems({"TCPIP0::192.168.1.20::INSTR", "TCPIP0::10.0.0.7::INSTR", "USB0::0x1AB1::INSTR"});
    list->setFixedSize(250, 150);
    layout->addWidget(list);
    panel->body->setLayout(layout);
    return panel;
}

ui_group_box_t* images_panel()
{
    auto* panel = new ui_group_box_t(":/image/modulation.svg", "Images");
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(8, 8, 8, 8);
    auto* bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    // Each pair is a resource icon and the action text shown under it at 24 px.
    const std::pair<const char*, const char*> tools[] = {
        {":/image/New.ico", "Preset"},     {":/image/Save.ico", "Save"},  {":/image/Open.ico", "Recall"},
        {":/image/Download.ico", "Download"}, {":/image/Wave.ico", "Update"}, {":/image/tool.ico", "Quick Setups"},
        {":/image/Brimvale.ico", "About"},
    };
    for (const auto& tool : tools)
        bar->addAction(QIcon(tool.first), tool.second);
    layout->addWidget(bar);

    auto* row = new QHBoxLayout;
    for (const char* path : {":/image/Home.png", ":/image/add_tab.png", ":/image/widget/dialog/close_white.svg",
                             ":/image/widget/tree_view/tree_close_16.png", ":/image/widget/tree_view/tree_open_16.png",
                             ":/image/unchecked.png", ":/image/source.svg"}) {
        auto* image = new QLabel;
        // Every image is asked for a 40 by 40 pixmap from its icon, so SVG and PNG sources appear
        // side by side.
        image->setPixmap(QIcon(path).pixmap(40, 40));
        row->addWidget(image);
    }
    row->addStretch(1);
    layout->addLayout(row);
    // The banner is drawn for the title bar's white ground, the maker's logo for the dark dialogs.
    for (const auto& [path, ground] : {std::pair<const char*, const char*>{":/image/Brimvale.png", "white"},
                                       {":/image/halvorn.png", "transparent"}}) {
        auto* image = new QLabel;
        image->setPixmap(QPixmap(path));
        // Each image sits on the ground named beside it; "transparent" lets the panel body colour
        // show through.
        image->setStyleSheet(QString("background: %1;").arg(ground));
        layout->addWidget(image);
    }
    panel->body->setLayout(layout);
    return panel;
}

} // namespace

TEST(kit_screenshot, kit_widgets_in_the_dark_theme)
{
    // The model is declared before the page, so the page and its table view are destroyed first
    // and the view never outlives its model.
    QStandardItemModel model(4, 3);
    model.setHorizontalHeaderLabels({"Frequency", "Phase", "Amplitude"});
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            model.setItem(row, column, new QStandardItem(QString::number((row + 1) * 1.5 + column)));

    QWidget page;
    page.setObjectName("Param");
    auto* layout = new QHBoxLayout(&page);
    auto* left = new QVBoxLayout;
    // The fields panel is kept for the pixel checks and the combo lookup below.
    ui_group_box_t* fields = fields_panel();
    left->addWidget(fields);
    left->addWidget(states_panel());
    left->addWidget(data_panel(&model));
    // The stretch holds the three left panels at the top at their natural heights.
    left->addStretch(1);
    layout->addLayout(left);
    // Top alignment keeps the images panel at its own height instead of matching the left column.
    layout->addWidget(images_panel(), 0, Qt::AlignTop);
    page.show();
    // Pixels are only grabbed after the window is exposed, since a grab taken earlier could read
    // an unpainted surface.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // The panel's title bar lies on the frame colour, its body on the body colour.
    EXPECT_EQ(brimvale_test::grabbed_pixel(fields, QPoint(fields->width() / 2, 4)), QColor("#111215"));
    // A point 4 px inside the body's right edge at mid height lies right of the 430 px rows, on
    // bare body ground; mapTo converts it into the panel's coordinates for the grab.
    const QPoint in_body = fields->body->mapTo(fields, QPoint(fields->body->width() - 4, fields->body->height() / 2));
    EXPECT_EQ(brimvale_test::grabbed_pixel(fields, in_body), QColor("#1b1b1f"));
    // Point (1, 1) of the page lies inside the layout margin, outside any panel.
    EXPECT_EQ(brimvale_test::grabbed_pixel(&page, QPoint(1, 1)), QColor("#0C0C0E"));

    brimvale_test::save_screenshot(&page, "kit_widgets");

    // The combo list drops below its box as a rounded popup.
    ui_combo_box_t* combo = fields->findChild<ui_combo_box_t*>();
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    // The popup is the top-level window that contains the combo's list view, not the view itself.
    QWidget* popup = combo->view()->window();
    EXPECT_TRUE(popup->isVisible());
    // In global coordinates the popup's top must be no higher than the combo's bottom row, so the
    // list opens below the box rather than over it.
    EXPECT_GE(popup->mapToGlobal(QPoint(0, 0)).y(), combo->mapToGlobal(QPoint(0, combo->height() - 1)).y());
    brimvale_test::save_screenshot(popup, "kit_combo_list");
    // Closing the popup keeps it out of the grabs taken afterwards.
    combo->hidePopup();

    ui_menu_t menu("&File");
    menu.addAction("Recall...");
    menu.addAction("Save As...");
    menu.addSeparator();
    // The disabled entry shows how the theme draws an unavailable action.
    menu.addAction("Exit")->setEnabled(false);
    // The menu is never shown, so it is sized to its hint to give the grab its full content.
    menu.resize(menu.sizeHint());
    brimvale_test::save_screenshot(&menu, "kit_menu");

    auto* progress = new ui_progress_bar_t("Progress", "Please wait for a while ...");
    // Value 40 leaves both the filled and the empty part of the bar in the screenshot.
    progress->set_value(40);
    progress->show();
    brimvale_test::save_screenshot(progress, "kit_progress");
    // Closing the bar hides it, so it does not linger once the test has finished.
    progress->close();
}
