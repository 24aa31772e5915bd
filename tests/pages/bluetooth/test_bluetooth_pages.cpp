// The BR/EDR and LE pages, each through the same cases: the two-tree pages' shared ones (frame, Save
// by suffix, download slot, failed generation, one job at a time, screenshots), and their own: an
// edit pulses and Update and Preset stop it, a failed save names its path, recall of its own, the
// other page's and an empty-protocol state file, and closing during a job.
#include "gui_test_support.h"
#include "page_view_test_support.h"
#include "test_support.h"
#include "tree_test_support.h"
#include "two_tree_page_test_support.h"
#include "ui_br_edr_bluetooth_page.h"
#include "ui_le_bluetooth_page.h"

#include "files_io/protocol_state_file.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"
#include "signal_lib/lib_sample_limit.h"

#include <QtCore/QThreadPool>

using namespace brimvale_test;
using page_view_test::action;
using page_view_test::pulsing;
using page_view_test::shown_points;
using page_view_test::wait_for_results;

namespace {

// What differs between the two pages in these cases.
struct br_edr_case_t {
    using page_t = ui_br_edr_bluetooth_page_t;
    using other_cfg_t = dsq::cfg_bluetooth_le_t;
    // These are per-page constants read by the shared fixture and the tests below. packet_caption
    // names the packet tree row that packet_row_text() reads.
    static constexpr const char* name = "br_edr";
    static constexpr const char* top_title = "Parameters Setup";
    static constexpr const char* packet_caption = "LAP";
    // This is the LAP set in change(), shown as "0x" plus six hex digits.
    static constexpr const char* packet_shown = "0x123456";
    // A packet value and a waveform value moved away from their defaults.
    static void change(page_t::cfg_t& cfg)
    {
        // The recall test checks these two values back: the LAP through packet_shown, and the
        // ratio through oversampling_shown() == 4.
        cfg.set_lap(0x123456);
        cfg.set_oversampling_ratio(4);
    }
    // A waveform that takes a while: DH5 with the dirty transmitter on.
    static void enlarge(page_t::cfg_t& cfg)
    {
        // enlarge is applied only in the closing test, before close_during_update runs.
        cfg.set_br_acl_packet_type(15);
        cfg.set_dirty_transmitter_state(true);
    }
};

// This case has the same members as br_edr_case_t. Its other_cfg_t is the BR/EDR configuration, so
// the LE recall test writes a BR/EDR state file as the foreign one.
struct le_case_t {
    using page_t = ui_le_bluetooth_page_t;
    using other_cfg_t = dsq::cfg_bluetooth_br_edr_t;
    static constexpr const char* name = "le";
    static constexpr const char* top_title = "Parameters Setup";
    static constexpr const char* packet_caption = "Access Address";
    // This is the access address set in change(), shown as "0x" plus eight hex digits.
    static constexpr const char* packet_shown = "0x12345678";
    static void change(page_t::cfg_t& cfg)
    {
        cfg.set_channel_type(dsq::k_le_data); // the advertising channels fix the access address
        cfg.set_access_address(0x12345678);
        cfg.set_oversampling_ratio(4);
    }
    static void enlarge(page_t::cfg_t& cfg)
    {
        cfg.set_dirty_transmitter_state(true);
        // The LE waveform is enlarged with the dirty transmitter on and 20 packets per set.
        cfg.set_number_of_packets_per_set(20);
    }
};

// This adds two readers to the shared two-tree fixture. Each returns a fallback when its row is
// missing, an empty string or -1, so a missing row fails the comparison instead of dereferencing
// null.
template <class case_t>
class bluetooth_page : public two_tree_page_test::page_fixture_t<case_t> {
protected:
    using page_t = typename case_t::page_t;
    using cfg_t = typename page_t::cfg_t;
    using two_tree_page_test::page_fixture_t<case_t>::page;

    QString packet_row_text() const
    {
        auto* row = find_row<ui_line_widget_t>(page->get_packet_tree(), case_t::packet_caption);
        return row ? row->line_edit->text() : QString();
    }
    int oversampling_shown() const
    {
        auto* row = find_row<ui_spin_widget_t>(page->get_top_tree(), "Oversampling Ratio");
        return row ? row->spin_box->value() : -1;
    }

};

using bluetooth_cases = testing::Types<br_edr_case_t, le_case_t>;
// Each TYPED_TEST below runs once for br_edr_case_t and once for le_case_t.
TYPED_TEST_SUITE(bluetooth_page, bluetooth_cases);

TYPED_TEST(bluetooth_page, frame_tabs_navigation_and_a_still_update_with_the_whole_waveform)
{
    this->check_frame();
}

// A spin edit starts the pulse. Update stops it and shows the configuration's full sample count. A
// second edit pulses again, and Preset stops it and puts the ratio back to 10 in both the spin and
// the configuration. Preset's console output is captured.
TYPED_TEST(bluetooth_page, an_edit_pulses_and_update_and_preset_stop_it)
{
    auto& page = *this->page;
    auto* ratio = find_row<ui_spin_widget_t>(page.get_top_tree(), "Oversampling Ratio");
    ASSERT_NE(ratio, nullptr);
    spin(ratio, 4);
    EXPECT_TRUE(pulsing(page));
    this->trigger("Update");
    EXPECT_FALSE(pulsing(page));
    EXPECT_EQ(shown_points(page), int(this->cfg()->get_total_sample_points()));

    spin(ratio, 5);
    EXPECT_TRUE(pulsing(page));
    capture_stdout([&] { action(page, "Preset")->trigger(); });
    EXPECT_FALSE(pulsing(page));
    EXPECT_EQ(ratio->spin_box->value(), 10);
    EXPECT_EQ(int(this->cfg()->get_oversampling_ratio()), 10);
}

// After the shared Save checks, a path in a folder that does not exist must produce exactly one
// box naming that path, once the save job has finished.
TYPED_TEST(bluetooth_page, save_writes_a_waveform_for_arb_in_any_case_and_a_state_file_otherwise)
{
    this->check_save_by_suffix();
    // A folder that does not exist: the box names the path.
    message_box_recorder_t boxes;
    const QString missing = QString::fromStdString(this->dir.file("no folder/x.state"));
    file_dialog_stub_t dialog(missing);
    capture_stdout([&] {
        action(*this->page, "Save")->trigger();
        EXPECT_TRUE(window_test::wait_for_job(*this->page));
    });
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].text, "Cannot save the file '" + missing + "'.");
}

// write saves a state file holding one entry, null for the empty case, and returns its path. The
// other page's file and the empty file each give one box, keep the same configuration object and
// leave no job running. The page's own file gives no box, replaces the configuration, shows the
// changed rows and the full sample count, and ends the pulse started by the edit.
TYPED_TEST(bluetooth_page, recall_takes_its_own_file_and_refuses_the_others_with_a_box)
{
    using cfg_t = typename TestFixture::cfg_t;
    const auto write = [&](const char* name, dsq::cfg_protocol_base_t* entry) {
        dsq::protocol_state_file_t request;
        request.file_name = this->dir.file(name);
        request.cfg_list = {entry};
        EXPECT_TRUE(request.save_state_file());
        return QString::fromStdString(request.file_name);
    };
    typename TypeParam::other_cfg_t other;
    cfg_t own;
    TypeParam::change(own);
    const QString other_path = write("other.state", &other);
    const QString empty_path = write("empty.state", nullptr);
    const QString own_path = write("own.state", &own);

    // The pointer is compared to tell whether a recall replaced the configuration object: refused
    // recalls must keep it and the accepted one must not.
    cfg_t* before = this->cfg();
    for (const QString& refused : {other_path, empty_path}) {
        SCOPED_TRACE(refused.toStdString());
        file_dialog_stub_t dialog(refused);
        message_box_recorder_t boxes;
        capture_stdout([&] {
            action(*this->page, "Recall")->trigger();
            ASSERT_TRUE(wait_for_results(*this->page));
        });
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].text, "Cannot recall '" + refused + "': it holds no configuration of this page.");
        EXPECT_EQ(this->cfg(), before);
        EXPECT_FALSE(this->page->is_job_running());
    }

    auto* ratio = find_row<ui_spin_widget_t>(this->page->get_top_tree(), "Oversampling Ratio");
    ASSERT_NE(ratio, nullptr);
    spin(ratio, 6);
    EXPECT_TRUE(pulsing(*this->page));
    {
        file_dialog_stub_t dialog(own_path);
        message_box_recorder_t boxes;
        this->trigger("Recall");
        EXPECT_TRUE(boxes.records.isEmpty());
    }
    EXPECT_NE(this->cfg(), before);
    EXPECT_EQ(this->oversampling_shown(), 4);
    EXPECT_EQ(this->packet_row_text(), TypeParam::packet_shown);
    EXPECT_EQ(shown_points(*this->page), int(this->cfg()->get_total_sample_points()));
    EXPECT_FALSE(pulsing(*this->page));
    spin(ratio, 7); // the callback sits on the recalled configuration
    EXPECT_TRUE(pulsing(*this->page));
}

TYPED_TEST(bluetooth_page, the_download_slot_answers_once_with_the_given_name)
{
    this->check_download_slot();
}

TYPED_TEST(bluetooth_page, a_failed_generation_clears_the_previews_pulses_and_says_so)
{
    this->check_failed_generation();
}

TYPED_TEST(bluetooth_page, two_quick_updates_start_one_job_and_the_trees_wait_for_it)
{
    this->check_one_job_at_a_time();
}

// The page is created with new and handed to close_during_update. Waiting on the global thread
// pool keeps any generation task from outliving the test.
TYPED_TEST(bluetooth_page, closing_during_a_job_waits_for_it)
{
    capture_stdout([&] {
        auto* page = new typename TypeParam::page_t();
        TypeParam::enlarge(*page->get_page_cfg());
        EXPECT_TRUE(page_view_test::close_during_update(page));
    });
    QThreadPool::globalInstance()->waitForDone();
}

TYPED_TEST(bluetooth_page, screenshots_of_both_trees_with_a_generated_waveform)
{
    this->save_screenshots();
}

// The box text itself, on a configuration whose count crosses the shared limit.
struct counted_cfg_t {
    // This struct has only the two getters, so generation_failure_text can use nothing but the
    // point count and the failure reason.
    std::uint64_t points;
    std::string reason;
    std::uint64_t get_total_sample_points() const { return points; }
    const std::string& get_last_failure() const { return reason; }
};

// At exactly the limit, the text is the plain failure, with the reason appended after a colon when
// one is given. One point past the limit, with no reason, gives the too-large text instead.
TEST(bluetooth_page_failure, the_text_names_the_limit_only_beyond_it)
{
    const std::uint64_t limit = dsq::max_waveform_samples();
    EXPECT_EQ(generation_failure_text(counted_cfg_t{limit, ""}), "The waveform could not be generated.");
    EXPECT_EQ(generation_failure_text(counted_cfg_t{limit, "Out of memory!"}),
              "The waveform could not be generated: Out of memory!");
    EXPECT_EQ(generation_failure_text(counted_cfg_t{limit + 1, ""}),
              "The waveform is too large to generate. please reduce the Sampling Rate.");
}

} // namespace
