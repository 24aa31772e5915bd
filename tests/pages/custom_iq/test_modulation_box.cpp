/*
 * Checks the modulation panel of the custom IQ page. It has one radio button per modulation
 * family, a type list per family, a stack of option pages and a stack of info views, all bound to
 * a cfg_custom_iq_t. The tests click family buttons and pick list entries, then check the engine's
 * modulation settings and which page, view and lists are active. Other tests change the engine or
 * rebind it through recall and check that the panel and its views follow. Choosing the Custom
 * family without a constellation goes through a modal dialog, which the tests answer with a
 * handler.
 */
#include "custom_iq_test_support.h"
#include "gui_test_support.h"
#include "ui_constellation_chart.h"
#include "ui_constellation_info_view.h"
#include "ui_constellation_scatter.h"
#include "ui_dialog_custom_constellation.h"
#include "ui_lfm_info_view.h"
#include "ui_mfsk_info_view.h"
#include "ui_modulation_box.h"
#include "ui_multitone_info_view.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_check_box.h"
#include "ui_combo_box.h"
#include "ui_combo_widget.h"
#include "ui_line_edit.h"
#include "ui_push_button.h"
#include "ui_radio_button.h"

#include <gtest/gtest.h>

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTableWidget>

namespace {

using brimvale_test::modal_dialog_handler_t;
using dsq::cfg_custom_iq_t;
using dsq::custom_iq_t;

class box_fixture_t : public testing::Test {
protected:
    void SetUp() override
    {
        box.resize(900, 300);
        box.show();
        // Recalls the same configuration the panel was built on, so every test starts from a
        // bound, shown panel.
        box.recall(&cfg);
        QApplication::processEvents();
    }
    void choose(ui_combo_widget_t* list, const QString& text)
    {
        // No check on the lookup: an unknown text would set index -1 and emit activated with -1.
        list->combo_box->setCurrentIndex(list->combo_box->findText(text));
        emit list->combo_box->activated(list->combo_box->currentIndex());
    }
    cfg_custom_iq_t cfg;
    ui_modulation_box_t box{&cfg, nullptr};
};

TEST_F(box_fixture_t, lists_hold_the_offered_types_in_order)
{
    // Item data is the engine's modulation code and does not follow position. OQPSK is at position
    // 3 with code 4, and MSK is at position 4 with code 27.
    EXPECT_EQ(box.apsk_qam_list->combo_box->count(), 23);
    EXPECT_EQ(box.apsk_qam_list->combo_box->itemText(3), "OQPSK");
    EXPECT_EQ(box.apsk_qam_list->combo_box->itemData(3).toInt(), 4);
    EXPECT_EQ(box.mfsk_list->combo_box->itemText(4), "MSK");
    EXPECT_EQ(box.mfsk_list->combo_box->itemData(4).toInt(), 27);
    EXPECT_EQ(box.apsk_qam_list->combo_box->findText("16PSK"), -1);
}

TEST_F(box_fixture_t, family_and_type_choose_pages_and_lists)
{
    struct case_t {
        int family;
        ui_combo_widget_t* list;
        QString type;
        bool apsk_enabled, mfsk_enabled;
        int option_page, view;
        bool mfsk_visible;
    };
    // Each case gives the family button, the list and type picked, which of the two code lists are
    // enabled, and the option page and view indexes. MSK takes option page 4 and hides the MFSK
    // view, while 2FSK and 4FSK keep page 1.
    const case_t cases[] = {
        {0, box.apsk_qam_list, "16QAM", true, false, 0, 0, false},
        {1, box.mfsk_list, "4FSK", false, true, 1, 1, true},
        {1, box.mfsk_list, "MSK", false, true, 4, 1, false},
        {1, box.mfsk_list, "2FSK", false, true, 1, 1, true},
        {2, box.multitone_mode_list, "Band Mode", false, false, 2, 2, false},
        {4, box.lfm_mode_list, "Customized Chirp", false, false, 4, 3, false},
    };
    for (const case_t& c : cases) {
        box.family_buttons[c.family]->click();
        choose(c.list, c.type);
        const std::string name = c.type.toStdString();
        EXPECT_EQ(cfg.get_engine()->get_modulation_type(), c.family) << name;
        EXPECT_TRUE(box.family_buttons[c.family]->isChecked()) << name;
        EXPECT_EQ(c.list->combo_box->currentText(), c.type) << name;
        EXPECT_EQ(box.apsk_qam_list->isEnabled(), c.apsk_enabled) << name;
        EXPECT_EQ(box.mfsk_list->isEnabled(), c.mfsk_enabled) << name;
        // The multitone and LFM mode lists stay enabled whatever family is active.
        EXPECT_TRUE(box.multitone_mode_list->isEnabled() && box.lfm_mode_list->isEnabled()) << name;
        EXPECT_EQ(box.option_pages->currentIndex(), c.option_page) << name;
        EXPECT_EQ(box.views->currentIndex(), c.view) << name;
        EXPECT_EQ(box.mfsk_view->isVisible(), c.mfsk_visible) << name;
    }
    // Choosing Band Mode and Customized Chirp left both engine mode flags true.
    EXPECT_TRUE(cfg.get_engine()->get_multitone_mode());
    EXPECT_TRUE(cfg.get_engine()->get_lfm_mode());
}

TEST_F(box_fixture_t, fsk_deviation_field_writes_hertz)
{
    box.family_buttons[1]->click();
    choose(box.mfsk_list, "2FSK");
    box.fsk_deviation_edit->setText("12.5");
    emit box.fsk_deviation_edit->editingFinished();
    EXPECT_DOUBLE_EQ(cfg.get_engine()->get_fsk_deviation(), 12.5);
    // The engine stores plain hertz, while the field shows the value again with its unit.
    EXPECT_EQ(box.fsk_deviation_edit->text(), "12.5 Hz");
}

TEST_F(box_fixture_t, custom_without_constellation_asks_for_one)
{
    box.family_buttons[2]->click();
    {
        // Rejecting the dialog must leave the engine on Multitone and the Multitone button
        // checked.
        modal_dialog_handler_t cancel([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        box.family_buttons[3]->click();
        EXPECT_TRUE(cancel.done());
    }
    EXPECT_EQ(cfg.get_engine()->get_modulation_type(), 2);
    EXPECT_TRUE(box.family_buttons[2]->isChecked());
    {
        // Accepting the dialog creates the constellation, and the panel switches to Custom with
        // "2ASK" as its name.
        modal_dialog_handler_t ok([](QWidget* dialog) {
            static_cast<ui_dialog_custom_constellation_t*>(dialog)->get_ok_button()->click();
        });
        box.family_buttons[3]->click();
        EXPECT_TRUE(ok.done());
    }
    EXPECT_EQ(cfg.get_engine()->get_modulation_type(), 3);
    EXPECT_TRUE(cfg.get_engine()->has_custom_constellation());
    EXPECT_EQ(box.option_pages->currentIndex(), 3);
    EXPECT_EQ(box.views->currentIndex(), 0);
    EXPECT_EQ(box.custom_name_edit->text(), "2ASK");

    // With a constellation held, Custom switches at once.
    box.family_buttons[0]->click();
    debug_lines_t lines;
    box.family_buttons[3]->click();
    EXPECT_EQ(cfg.get_engine()->get_modulation_type(), 3);
    // With a constellation already held no dialog opens. The log shows the modulation-type slot
    // ran directly.
    EXPECT_TRUE(debug_lines_t::lines().contains("slot set_modulation_type"));
}

TEST_F(box_fixture_t, recall_binds_panel_and_views_to_the_new_configuration)
{
    cfg_custom_iq_t other;
    custom_iq_t* engine = other.get_engine();
    engine->set_modulation_type(custom_iq_t::k_mode_mfsk);
    engine->set_mfsk_modulation(30);
    engine->set_show_constellation_symbol(true);
    engine->set_apsk_qam_modulation(21);
    engine->set_multitone_mode(true);
    engine->set_lfm_mode(true);
    engine->set_lfm_segments(4);
    // All these settings were made before recall, so the panel must read them all from the new
    // engine: code 30 shows as 16FSK with 16 rows, and code 21 shows as 256QAM with 256 symbols.
    box.recall(&other);
    EXPECT_TRUE(box.family_buttons[1]->isChecked());
    EXPECT_EQ(box.mfsk_list->combo_box->currentText(), "16FSK");
    EXPECT_EQ(box.apsk_qam_list->combo_box->currentText(), "256QAM");
    EXPECT_TRUE(box.show_symbol_box->isChecked());
    EXPECT_EQ(box.mfsk_view->get_model()->rowCount(), 16);
    EXPECT_EQ(box.constellation_view->get_chart()->get_scatter()->get_symbols().size(), 256u);
    EXPECT_TRUE(box.multitone_view->start_freq_edit->isVisibleTo(box.multitone_view));
    EXPECT_EQ(box.lfm_view->get_table()->rowCount(), 4);

    // An unoffered code (16PSK) leaves the list where it was.
    engine->set_modulation_type(custom_iq_t::k_mode_apsk_qam);
    engine->set_apsk_qam_modulation(6);
    EXPECT_EQ(box.apsk_qam_list->combo_box->currentText(), "256QAM");
}

TEST_F(box_fixture_t, screenshots_per_family)
{
    const char* names[] = {"apsk_qam", "mfsk", "multitone", "custom", "lfm"};
    // Giving the engine a constellation first lets the Custom button switch without opening the
    // dialog.
    cfg.get_engine()->set_custom_constellation_data({{0, {1, 0}}, {1, {-1, 0}}});
    for (int family = 0; family < 5; ++family) {
        box.family_buttons[family]->click();
        QApplication::processEvents();
        brimvale_test::save_screenshot(&box, QString("modulation_box_") + names[family]);
    }
}

} // namespace
