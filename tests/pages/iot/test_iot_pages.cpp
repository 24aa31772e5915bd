// The IEEE 802.15.4 and G.9959 pages, each through the same cases: the two-tree pages' shared ones
// (frame, Save by suffix, download slot, failed generation, one job at a time, screenshots), and
// their own: an edit in each tree pulses and Update and Preset stop it, recall of its own, another
// protocol's, an MD5-failing, an empty and a configuration-less file, the meta-object with the file
// slot, an oversized recalled configuration, and closing during a job.
#include "gui_test_support.h"
#include "iot_test_support.h"
#include "page_view_test_support.h"
#include "state_file_test_support.h"
#include "test_support.h"
#include "tree_test_support.h"
#include "two_tree_page_test_support.h"
#include "ui_iot_802154_fsk_page.h"
#include "ui_iot_802154_qpsk_page.h"
#include "ui_iot_itu_page.h"
#include "ui_iot_ofdm_page.h"

#include "files_io/protocol_state_file.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"
#include "signal_lib/lib_sample_limit.h"

#include <QtCore/QMetaMethod>
#include <QtCore/QThreadPool>
#include <QtGui/private/qzipreader_p.h>
#include <QtTest/QSignalSpy>

#include <fstream>

using namespace brimvale_test;
using page_view_test::action;
using page_view_test::pulsing;
using page_view_test::shown_points;
using page_view_test::wait_for_results;

namespace {

// Frames enough for a waveform of about `points` samples, at the largest oversampling.
template <class cfg_t>
void enlarge_to(cfg_t& cfg, std::uint64_t points)
{
    // The ratio is set to 64 first, so the per-frame sample count is measured at that ratio. The
    // frame count is points divided by samples per frame, clamped to 1..2000. For example, 5000
    // samples a frame and 20,000,000 points give 4000 frames, which is clamped to 2000.
    iot_test::quietly([&] {
        cfg.set_oversampling_ratio(64);
        const std::uint64_t frame = cfg.get_total_sample_points() / cfg.get_number_of_frames();
        const std::uint64_t frames = std::max<std::uint64_t>(1, std::min<std::uint64_t>(2000, points / frame));
        cfg.set_number_of_frames(std::uint32_t(frames));
    });
}

// What differs between the pages in these cases.
struct fsk_case_t {
    using page_t = ui_iot_802154_fsk_page_t;
    using other_cfg_t = dsq::cfg_802_15_4_oqpsk_bpsk_t;
    static constexpr const char* name = "iot_fsk";
    static constexpr const char* top_title = "Waveform Setup";
    // This is compared with metaObject()->className() in the meta-object test.
    static constexpr const char* class_name = "ui_iot_802154_fsk_page_t";
    // A packet spin row, the value it is moved to, and a waveform value moved away from its default.
    static constexpr const char* packet_spin = "Preamble Length";
    // The value must differ from the default, because the Preset test expects the spin to move
    // away from it.
    static constexpr int packet_value = 64;
    static void change(page_t::cfg_t& cfg)
    {
        cfg.set_preamble_length(packet_value);
        // The ratio also moves, so a recalled file shows a value the refused recalls cannot leave
        // behind: after them the row must still read the default.
        cfg.set_oversampling_ratio(4);
    }
    // A configuration beyond the shared sample limit.
    static void oversize(page_t::cfg_t& cfg)
    {
        // Together these exceed the shared sample limit; the oversize test asserts that before it
        // relies on it.
        cfg.set_data_rate(400.0);
        cfg.set_oversampling_ratio(64);
        cfg.set_idle_interval_us(200000);
        cfg.set_number_of_frames(2000);
    }
};

struct qpsk_case_t {
    using page_t = ui_iot_802154_qpsk_page_t;
    using other_cfg_t = dsq::cfg_802_15_4_sun_fsk_t;
    // The other configuration is SUN FSK, so the recall test writes a foreign-protocol entry for
    // this page.
    static constexpr const char* name = "iot_qpsk";
    static constexpr const char* top_title = "Waveform Setup";
    static constexpr const char* class_name = "ui_iot_802154_qpsk_page_t";
    static constexpr const char* packet_spin = "Symbol Timing Error";
    static constexpr int packet_value = 10;
    static void change(page_t::cfg_t& cfg)
    {
        cfg.set_symbol_timing_error(packet_value);
        cfg.set_oversampling_ratio(6);
    }
    static void oversize(page_t::cfg_t& cfg)
    {
        cfg.set_oversampling_ratio(64);
        // This page takes the idle interval in seconds: 0.2 s is the same 200000 µs the FSK and
        // ITU cases set.
        cfg.set_idle_interval_time(0.2);
        cfg.set_number_of_frames(2000);
    }
};

struct itu_case_t {
    using page_t = ui_iot_itu_page_t;
    using other_cfg_t = dsq::cfg_802_15_4_sun_ofdm_t;
    static constexpr const char* name = "iot_itu";
    static constexpr const char* top_title = "Waveform Setup";
    static constexpr const char* class_name = "ui_iot_itu_page_t";
    static constexpr const char* packet_spin = "Preamble Length (Octets)";
    static constexpr int packet_value = 20;
    static void change(page_t::cfg_t& cfg)
    {
        cfg.set_preamble_length(packet_value);
        // The rate also moves to R2, so a recalled ITU file differs from the defaults in the
        // packet tree's rate too.
        cfg.set_rate_type(dsq::k_g9959_r2);
        cfg.set_oversampling_ratio(4);
    }
    static void oversize(page_t::cfg_t& cfg)
    {
        cfg.set_oversampling_ratio(64);
        cfg.set_idle_interval_us(200000);
        cfg.set_data_length(255);
        cfg.set_number_of_frames(2000);
    }
};

struct ofdm_case_t {
    using page_t = ui_iot_ofdm_page_t;
    using other_cfg_t = dsq::cfg_ITU_T_G_9959_t;
    static constexpr const char* name = "iot_ofdm";
    static constexpr const char* top_title = "Waveform Setup";
    static constexpr const char* class_name = "ui_iot_ofdm_page_t";
    static constexpr const char* packet_spin = "Windowing Length";
    static constexpr int packet_value = 8;
    static void change(page_t::cfg_t& cfg)
    {
        cfg.set_windowing_length(packet_value);
        cfg.set_oversampling_ratio(6);
    }
    static void oversize(page_t::cfg_t& cfg)
    {
        cfg.set_oversampling_ratio(64);
        // With FCS off, the OFDM case reaches the limit through a 2047-byte data length and 2000
        // frames.
        cfg.set_fcs_state(false);
        cfg.set_data_length(2047);
        cfg.set_number_of_frames(2000);
    }
};

// Adds to the shared two-tree fixture the two spin rows the cases edit, and a writer for state
// files. The oversampling row sits in the top tree, and the case's packet row in the packet tree.
template <class case_t>
class iot_page : public two_tree_page_test::page_fixture_t<case_t> {
protected:
    using page_t = typename case_t::page_t;
    using cfg_t = typename page_t::cfg_t;
    using two_tree_page_test::page_fixture_t<case_t>::page;

    ui_spin_widget_t* oversampling_row() const
    {
        return find_row<ui_spin_widget_t>(page->get_top_tree(), "OverSampling Ratio");
    }
    ui_spin_widget_t* packet_row() const
    {
        return find_row<ui_spin_widget_t>(page->get_packet_tree(), case_t::packet_spin);
    }
    // Writes a state file of the given entries; its path.
    QString write_state(const char* name, std::vector<dsq::cfg_protocol_base_t*> entries)
    {
        // The file goes into the fixture's temporary directory. A failed save is only an EXPECT,
        // so the path is still returned and the caller goes on. A null entry gives a file that
        // holds no configuration.
        dsq::protocol_state_file_t request;
        request.file_name = this->dir.file(name);
        request.cfg_list = std::move(entries);
        EXPECT_TRUE(request.save_state_file());
        return QString::fromStdString(request.file_name);
    }

};

using iot_cases = testing::Types<fsk_case_t, qpsk_case_t, itu_case_t, ofdm_case_t>;
TYPED_TEST_SUITE(iot_page, iot_cases);

TYPED_TEST(iot_page, frame_tabs_navigation_and_a_still_default_waveform_in_both_previews)
{
    this->check_frame();
}

TYPED_TEST(iot_page, an_edit_in_each_tree_pulses_and_update_and_preset_stop_it)
{
    auto& page = *this->page;
    ui_spin_widget_t* ratio = this->oversampling_row();
    ui_spin_widget_t* packet = this->packet_row();
    ASSERT_NE(ratio, nullptr);
    ASSERT_NE(packet, nullptr);
    // An oversampling edit starts the pulse, Update stops it, and the preview then shows the
    // configuration's full sample count.
    iot_test::quietly([&] { spin(ratio, 5); });
    EXPECT_TRUE(pulsing(page));
    this->trigger("Update");
    EXPECT_FALSE(pulsing(page));
    iot_test::quietly([&] { EXPECT_EQ(shown_points(page), int(this->cfg()->get_total_sample_points())); });

    iot_test::quietly([&] { spin(packet, TypeParam::packet_value); });
    EXPECT_TRUE(pulsing(page));
    // Preset stops the pulse on every page: the regenerated preview matches the defaults.
    capture_stdout([&] { action(page, "Preset")->trigger(); });
    EXPECT_FALSE(pulsing(page));
    // A configuration built by default is the reference for what Preset restores.
    typename TestFixture::cfg_t defaults;
    EXPECT_EQ(ratio->spin_box->value(), int(defaults.get_oversampling_ratio()));
    // This holds only because every case's packet_value differs from its default.
    EXPECT_NE(packet->spin_box->value(), TypeParam::packet_value);
    iot_test::quietly([&] { EXPECT_EQ(shown_points(page), int(defaults.get_total_sample_points())); });
}

TYPED_TEST(iot_page, save_writes_a_waveform_for_arb_in_any_case_and_a_state_file_otherwise)
{
    this->check_save_by_suffix();
}

TYPED_TEST(iot_page, recall_takes_its_own_file_and_refuses_the_others_with_a_box)
{
    using cfg_t = typename TestFixture::cfg_t;
    // The file with the foreign entry first and this page's own second is still refused.
    typename TypeParam::other_cfg_t other;
    cfg_t own;
    TypeParam::change(own);
    own.set_waveform_name("own");
    const QString other_path = this->write_state("other.state", {&other, &own});
    const QString none_path = this->write_state("none.state", {nullptr});
    const QString own_path = this->write_state("own.state", {&own});
    // The same file with one byte of its document changed: the check text no longer fits.
    const QString altered_path = QString::fromStdString(this->dir.file("altered.state"));
    {
        // The name "own" is changed to "xwn" inside the XML, and the file is packed again with the
        // old MD5 text, so the check no longer matches the document.
        QZipReader reader(own_path);
        std::string document = reader.fileData("AutoXmlFileName.xml").toStdString();
        const std::string check = reader.fileData("Md5CheckoutCode.txt").toStdString();
        ASSERT_NE(document.find(">own<"), std::string::npos);
        document[document.find(">own<") + 1] = 'x';
        std::ofstream(altered_path.toStdString(), std::ios::binary)
            << state_test::make_archive({{"AutoXmlFileName.xml", document}, {"Md5CheckoutCode.txt", check}})
                   .toStdString();
    }
    const QString empty_path = QString::fromStdString(this->dir.file("empty.state"));
    // This file has zero bytes.
    std::ofstream(empty_path.toStdString(), std::ios::binary).close();

    // A refused recall must keep the very same configuration object: the pointer is compared, not
    // only the values.
    cfg_t* before = this->cfg();
    for (const QString& refused : {other_path, none_path, altered_path, empty_path}) {
        SCOPED_TRACE(refused.toStdString());
        file_dialog_stub_t dialog(refused);
        message_box_recorder_t boxes;
        capture_stdout([&] {
            action(*this->page, "Recall")->trigger();
            ASSERT_TRUE(wait_for_results(*this->page));
        });
        // Each refused file yields exactly one box, whose text starts with "Cannot recall
        // '<path>'", and no job is left running.
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_TRUE(boxes.records[0].text.startsWith("Cannot recall '" + refused + "'"))
            << boxes.records[0].text.toStdString();
        EXPECT_EQ(this->cfg(), before);
        EXPECT_FALSE(this->page->is_job_running());
        // The ratio still at its default shows that nothing from a refused file was applied.
        EXPECT_EQ(this->cfg()->get_oversampling_ratio(), cfg_t().get_oversampling_ratio());
    }

    // The page is made to pulse before the good recall, so the recall is seen to clear it.
    iot_test::quietly([&] { spin(this->oversampling_row(), 7); });
    EXPECT_TRUE(pulsing(*this->page));
    {
        file_dialog_stub_t dialog(own_path);
        message_box_recorder_t boxes;
        this->trigger("Recall");
        EXPECT_TRUE(boxes.records.isEmpty());
    }
    // A successful recall replaces the configuration object, so the pointer changes.
    EXPECT_NE(this->cfg(), before);
    EXPECT_EQ(this->oversampling_row()->spin_box->value(), int(own.get_oversampling_ratio()));
    EXPECT_EQ(this->packet_row()->spin_box->value(), TypeParam::packet_value);
    iot_test::quietly([&] { EXPECT_EQ(shown_points(*this->page), int(this->cfg()->get_total_sample_points())); });
    EXPECT_FALSE(pulsing(*this->page));
    iot_test::quietly([&] { spin(this->oversampling_row(), 9); }); // the callback sits on the recalled one
    EXPECT_TRUE(pulsing(*this->page));
}

TYPED_TEST(iot_page, the_download_slot_answers_once_with_the_given_name)
{
    this->check_download_slot();
}

TYPED_TEST(iot_page, the_meta_object_names_the_page_and_offers_the_download_pair_and_the_file_slot)
{
    // The signatures and parameter names are matched exactly as spelled, so a renamed parameter or
    // slot fails here.
    const QMetaObject* meta = this->page->metaObject();
    EXPECT_STREQ(meta->className(), TypeParam::class_name);
    const struct {
        const char* signature;
        QMetaMethod::MethodType type;
        QMetaMethod::Access access;
        QList<QByteArray> names;
    } methods[] = {
        {"sig_download_data_callback(QString,bool)", QMetaMethod::Signal, QMetaMethod::Public,
         {"resName", "successed"}},
        {"download_waveform_to_instrument(QString)", QMetaMethod::Slot, QMetaMethod::Public, {"resName"}},
        {"save_wavefrom_to_file(std::string)", QMetaMethod::Slot, QMetaMethod::Private, {"FilePath"}},
    };
    for (const auto& m : methods) {
        SCOPED_TRACE(m.signature);
        const int index = meta->indexOfMethod(m.signature);
        ASSERT_GE(index, 0);
        const QMetaMethod method = meta->method(index);
        EXPECT_EQ(method.methodType(), m.type);
        EXPECT_EQ(method.access(), m.access);
        EXPECT_EQ(method.parameterNames(), m.names);
    }
    // The file slot writes what Save writes for the same name.
    const std::string path = this->dir.file("slot wave.ARB");
    capture_stdout([&] {
        // The slot is invoked by name with a std::string argument. It runs as the page's job, so
        // the test waits for the job before it reads the file.
        EXPECT_TRUE(QMetaObject::invokeMethod(this->page.get(), "save_wavefrom_to_file", Q_ARG(std::string, path)));
        EXPECT_TRUE(window_test::wait_for_job(*this->page)); // written as the page's job
    });
    // A configuration built by default saves to a separate directory under the same file name.
    // Byte equality shows the slot writes what Save writes, and the non-empty check keeps two
    // empty files from passing.
    typename TestFixture::cfg_t reference;
    temp_dir_t reference_dir;
    const std::string expected = reference_dir.file("slot wave.ARB");
    capture_stdout([&] { EXPECT_TRUE(reference.save_waveform_file(expected)); });
    EXPECT_FALSE(file_bytes(path).empty());
    EXPECT_TRUE(file_bytes(path) == file_bytes(expected));
}

TYPED_TEST(iot_page, a_failed_generation_clears_the_previews_pulses_and_says_so)
{
    this->check_failed_generation();
}

TYPED_TEST(iot_page, a_recalled_oversized_configuration_says_the_waveform_is_too_large)
{
    using cfg_t = typename TestFixture::cfg_t;
    cfg_t huge;
    // Asserting the limit is exceeded before the recall makes sure the box below comes from the
    // sample limit.
    iot_test::quietly([&] { TypeParam::oversize(huge); });
    iot_test::quietly([&] { ASSERT_FALSE(dsq::is_within_sample_limit(huge.get_total_sample_points())); });
    const QString path = this->write_state("huge.state", {&huge});
    message_box_recorder_t boxes;
    file_dialog_stub_t dialog(path);
    this->trigger("Recall");
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].title, "Error");
    EXPECT_EQ(boxes.records[0].text, "The waveform is too large to generate. please reduce the Sampling Rate.");
    EXPECT_EQ(shown_points(*this->page), 0);
    EXPECT_TRUE(pulsing(*this->page));
    // The row reads 64 after the refusal: the recalled configuration is adopted even though no
    // waveform is generated, and the page keeps pulsing.
    EXPECT_EQ(this->oversampling_row()->spin_box->value(), 64);
}

// About 20 M samples (within the sample limit) while the process has 256 MB to spare: the job's
// generation refuses before it allocates, and the box says why.
TYPED_TEST(iot_page, a_generation_beyond_the_memory_available_says_why_in_its_box)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    // The count is read after enlarging and asserted to be within the sample limit, so the refusal
    // can only come from memory.
    enlarge_to(*this->cfg(), 20'000'000);
    std::uint64_t count = 0;
    iot_test::quietly([&] { count = this->cfg()->get_total_sample_points(); });
    ASSERT_TRUE(dsq::is_within_sample_limit(count));
    message_box_recorder_t boxes;
    {
        // The limit is 256 << 20 = 268,435,456 bytes. It is held only while the scope lasts,
        // around the Update trigger.
        const address_space_limit_t limit(256ull << 20);
        this->trigger("Update");
    }
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].title, "Error");
    // Only the start, with the sample count, and the end are checked; the byte figure in between
    // is not fixed.
    const QString expected = QStringLiteral("The waveform could not be generated: Waveform of %1 samples needs more "
                                            "than the ").arg(count);
    EXPECT_TRUE(boxes.records[0].text.startsWith(expected)) << boxes.records[0].text.toStdString();
    EXPECT_TRUE(boxes.records[0].text.endsWith(" bytes of memory available!")) << boxes.records[0].text.toStdString();
    EXPECT_EQ(shown_points(*this->page), 0);
    EXPECT_TRUE(pulsing(*this->page));
}

TYPED_TEST(iot_page, two_quick_updates_start_one_job_and_the_trees_wait_for_it)
{
    this->check_one_job_at_a_time();
}

// Run under BRIMVALE_TSAN and under AddressSanitizer too: the job must never reach a page or a
// configuration that is gone.
TYPED_TEST(iot_page, closing_during_a_job_waits_for_it)
{
    typename TypeParam::page_t* page = nullptr;
    // The page is made with new, because close_during_update receives a raw page pointer.
    capture_stdout([&] { page = new typename TypeParam::page_t(); });
    // Two million samples give the update job a larger waveform to generate while the page is
    // closed.
    enlarge_to(*page->get_page_cfg(), 2'000'000);
    capture_stdout([&] { EXPECT_TRUE(page_view_test::close_during_update(page)); });
    // Waiting for the global pool keeps any worker from running past the end of the test.
    QThreadPool::globalInstance()->waitForDone();
}

TYPED_TEST(iot_page, screenshots_of_both_trees_with_a_generated_waveform)
{
    this->save_screenshots();
}

TEST(iot_itu_page, an_adopted_r3_configuration_shows_its_rate_without_a_pulse)
{
    // The page takes ownership of the moved configuration. Adopting it must show R3's rate text
    // without starting a pulse, so loading is not treated as an edit.
    std::unique_ptr<ui_iot_itu_page_t> page;
    capture_stdout([&] { page = std::make_unique<ui_iot_itu_page_t>(); });
    auto cfg = std::make_unique<dsq::cfg_ITU_T_G_9959_t>();
    cfg->set_rate_type(dsq::k_g9959_r3);
    capture_stdout([&] {
        page->set_cfg(std::move(cfg));
        ASSERT_TRUE(wait_for_results(*page));
    });
    auto* rate = find_row<ui_combo_widget_t>(page->get_packet_tree(), "Data Rate");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(current(rate), "R3-100kbps");
    EXPECT_FALSE(pulsing(*page));
    // The page is destroyed before waiting for the pool, so its shutdown happens while the test
    // still runs.
    page.reset();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
