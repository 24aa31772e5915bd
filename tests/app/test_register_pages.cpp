// The program's page table: Home's "Custom IQ" and the recall of a custom IQ configuration build
// the Custom IQ page in the main window; a project with IoT sections opens a tab for each.
#include "gui_test_support.h"
#include "register_pages.h"
#include "test_support.h"
#include "window_test_support.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "engines/iot/cfg_802_15_4_oqpsk_bpsk.h"
#include "engines/iot/cfg_802_15_4_sun_fsk.h"
#include "engines/iot/cfg_802_15_4_sun_ofdm.h"
#include "engines/iot/cfg_ITU_T_G_9959.h"
#include "files_io/protocol_state_file.h"
#include "gui/shell/page_table.h"
#include "gui/shell/ui_main_window.h"
#include "gui/shell/ui_tab_widget.h"
#include "pages/custom_iq/ui_custom_iq_page.h"

#include <gtest/gtest.h>

#include <QtCore/QThreadPool>

namespace {

// Returns null both when no page sits at index and when the page there is not a Custom IQ page,
// because qobject_cast yields null on a type mismatch; every caller asserts non-null, so either
// case fails the test.
ui_custom_iq_page_t* custom_iq_page_at(const ui_main_window_t& window, int index)
{
    return qobject_cast<ui_custom_iq_page_t*>(window.get_tab_widget()->get_page(index));
}

TEST(register_pages, home_and_recall_open_the_custom_iq_page)
{
    page_table_t pages;
    register_pages(pages);
    // The table must work in both directions: the protocol code finds a page entry, and a bare
    // configuration object maps back to the same code through key_of.
    ASSERT_NE(pages.find(dsq::protocol_type::custom_iq), nullptr);
    dsq::cfg_custom_iq_t probe;
    EXPECT_EQ(pages.key_of(&probe), dsq::protocol_type::custom_iq);
    // Custom OFDM (code 3) has its page too; its end-to-end suite opens it from Home and recall.
    ASSERT_NE(pages.find(dsq::protocol_type::custom_ofdm), nullptr);
    dsq::custom_ofdm_mod::cfg_custom_ofdm_t ofdm_probe;
    EXPECT_EQ(pages.key_of(&ofdm_probe), dsq::protocol_type::custom_ofdm);
    EXPECT_EQ(pages.key_of_title("Custom OFDM"), dsq::protocol_type::custom_ofdm);

    brimvale_test::message_box_recorder_t boxes; // none expected; a box must not hang the test
    ui_main_window_t window(pages);
    window.show();
    brimvale_test::capture_stdout([&] { window.addTabPage("Custom IQ"); });
    ui_custom_iq_page_t* opened = custom_iq_page_at(window, 0);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->get_custom_iq_cfg()->get_engine()->get_iq_data().empty());

    brimvale_test::temp_dir_t dir;
    dsq::cfg_custom_iq_t stored;
    // The preset runs before the name is set, so the saved waveform name is the one value that
    // tells the recalled page apart from the page opened from Home.
    brimvale_test::capture_stdout([&] { stored.preset(); });
    stored.get_engine()->set_waveform_name("from a file");
    dsq::protocol_state_file_t record;
    record.file_name = dir.file("one.state");
    record.cfg_list = {&stored};
    ASSERT_TRUE(record.save_state_file());
    // Waiting inside the capture also swallows any output that the recall prints after it returns.
    brimvale_test::capture_stdout([&] {
        window.recall(QString::fromStdString(record.file_name));
        EXPECT_TRUE(window_test::wait_for_recall(window));
    });
    ui_custom_iq_page_t* recalled = custom_iq_page_at(window, 0);
    ASSERT_NE(recalled, nullptr);
    EXPECT_EQ(recalled->get_custom_iq_cfg()->get_engine()->get_waveform_name(), "from a file");
    EXPECT_TRUE(boxes.records.isEmpty());
    window.close();
    // Lets any work queued on the global pool finish before the window, the temporary directory
    // and the stored configuration are destroyed at the end of the scope.
    QThreadPool::globalInstance()->waitForDone();
}

TEST(register_pages, project_with_iot_sections_opens_a_tab_for_each_in_order)
{
    page_table_t pages;
    register_pages(pages);
    brimvale_test::temp_dir_t dir;
    dsq::cfg_custom_iq_t custom_iq;
    brimvale_test::capture_stdout([&] { custom_iq.preset(); });
    custom_iq.get_engine()->set_waveform_name("beside the IoT sections");
    dsq::cfg_802_15_4_oqpsk_bpsk_t oqpsk;
    dsq::cfg_802_15_4_sun_fsk_t sun_fsk;
    dsq::cfg_802_15_4_sun_ofdm_t sun_ofdm;
    dsq::cfg_ITU_T_G_9959_t g9959;
    dsq::protocol_state_file_t record;
    record.file_name = dir.file("five.project");
    // The five sections must come back as five tabs in this same order, and the Custom IQ section
    // goes first so that its page lands at index 0.
    record.cfg_list = {&custom_iq, &oqpsk, &sun_fsk, &sun_ofdm, &g9959};
    record.current_tab_index = 4;
    ASSERT_TRUE(record.save_state_file());

    brimvale_test::message_box_recorder_t boxes;
    ui_main_window_t window(pages);
    window.show();
    brimvale_test::capture_stdout([&] {
        window.recall(QString::fromStdString(record.file_name));
        EXPECT_TRUE(window_test::wait_for_recall(window));
    });
    // The titles are compared exactly as the pages report them, in the order of cfg_list.
    EXPECT_EQ(window_test::tab_titles(window),
              QStringList({"Custom IQ", "802.105.4 O-QPSK BPSK", "802.15.4 SUN FSK", "802.15.4 SUN OFDM",
                           "ITU-T G.9959"}));
    EXPECT_EQ(window.get_tab_widget()->get_current_index(), 4); // the saved current tab
    ui_custom_iq_page_t* recalled = custom_iq_page_at(window, 0);
    ASSERT_NE(recalled, nullptr);
    EXPECT_EQ(recalled->get_custom_iq_cfg()->get_engine()->get_waveform_name(), "beside the IoT sections");
    EXPECT_TRUE(boxes.records.isEmpty());
    window.close();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
