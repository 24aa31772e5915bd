// The BR/EDR and LE pages, each through the same cases: the frame (toolbar, tooltip, navigation,
// tabs, no pulse, previews of the full waveform), Save by suffix, recall of its own, the other
// page's and an empty-protocol state file, the download slot, a failed generation, one job at a
// time with the trees blocked, closing during a job, and screenshots.
#include "gui_test_support.h"
#include "page_view_test_support.h"
#include "test_support.h"
#include "tree_test_support.h"
#include "ui_br_edr_bluetooth_page.h"
#include "ui_le_bluetooth_page.h"

#include "engines/protocol_factory/protocol_factory.h"
#include "files_io/protocol_state_file.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"
#include "gui/widgets/ui_tree_setup.h"
#include "gui/widgets/ui_wave_widget.h"
#include "signal_lib/lib_sample_limit.h"

#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include <atomic>

using namespace brimvale_test;
using page_view_test::action;
using page_view_test::pulsing;
using page_view_test::shown_points;
using page_view_test::wait_for_results;

namespace {

// A configuration of the page's class that counts its generations and can be made to fail.
template <class cfg_base_t>
class probe_cfg_t : public cfg_base_t {
public:
    bool generate_iq_data(dsq::lib_iq_data_arr_t& iq) override
    {
        ++generations;
        if (fail) {
            iq.clear();
            return false;
        }
        return cfg_base_t::generate_iq_data(iq);
    }
    std::atomic<int> generations{0};
    bool fail = false;
};

std::uint64_t next_power_of_two(std::uint64_t n)
{
    std::uint64_t p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// What differs between the two pages in these cases.
struct br_edr_case_t {
    using page_t = ui_br_edr_bluetooth_page_t;
    using other_cfg_t = dsq::cfg_bluetooth_le_t;
    static constexpr const char* name = "br_edr";
    static constexpr const char* packet_caption = "LAP";
    static constexpr const char* packet_shown = "0x123456";
    // A packet value and a waveform value moved away from their defaults.
    static void change(page_t::cfg_t& cfg)
    {
        cfg.set_lap(0x123456);
        cfg.set_oversampling_ratio(4);
    }
    // A waveform that takes a while: DH5 with the dirty transmitter on.
    static void enlarge(page_t::cfg_t& cfg)
    {
        cfg.set_br_acl_packet_type(15);
        cfg.set_dirty_transmitter_state(true);
    }
};

struct le_case_t {
    using page_t = ui_le_bluetooth_page_t;
    using other_cfg_t = dsq::cfg_bluetooth_br_edr_t;
    static constexpr const char* name = "le";
    static constexpr const char* packet_caption = "Access Address";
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
        cfg.set_number_of_packets_per_set(20);
    }
};

template <class case_t>
class bluetooth_page : public testing::Test {
protected:
    using page_t = typename case_t::page_t;
    using cfg_t = typename page_t::cfg_t;

    bluetooth_page()
    {
        capture_stdout([&] { page = std::make_unique<page_t>(); });
    }
    ~bluetooth_page() override
    {
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
    cfg_t* cfg() const { return page->get_page_cfg(); }
    void trigger(const char* text)
    {
        capture_stdout([&] {
            action(*page, text)->trigger();
            ASSERT_TRUE(wait_for_results(*page));
        });
    }
    // Adopts cfg and waits for its first generation; the probe stays reachable.
    template <class adopted_t>
    adopted_t* adopt(std::unique_ptr<adopted_t> adopted)
    {
        adopted_t* raw = adopted.get();
        capture_stdout([&] {
            page->set_cfg(std::move(adopted));
            ASSERT_TRUE(wait_for_results(*page));
        });
        return raw;
    }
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

    temp_dir_t dir;
    std::unique_ptr<page_t> page;
};

using bluetooth_cases = testing::Types<br_edr_case_t, le_case_t>;
TYPED_TEST_SUITE(bluetooth_page, bluetooth_cases);

TYPED_TEST(bluetooth_page, frame_tabs_navigation_and_a_still_update_with_the_whole_waveform)
{
    auto& page = *this->page;
    EXPECT_EQ(page.get_tool_bar()->objectName(), "MainWindowToolBar");
    EXPECT_EQ(page.get_setup_panel()->objectName(), "Param");
    QStringList texts;
    QStringList tips;
    for (QAction* entry : page.get_tool_bar()->actions()) {
        texts << entry->text();
        if (entry != page.get_update_action())
            tips << entry->toolTip();
    }
    EXPECT_EQ(texts, QStringList({"Preset", "Save", "Recall", "Download", "Update"}));
    EXPECT_EQ(page.get_update_action()->toolTip(), "Update IQ waveform display");
    for (int i = 0; i < tips.size(); ++i)
        EXPECT_EQ(tips[i], texts[i]) << "only Update has a tooltip of its own";

    QTabWidget* tabs = page.get_wave_widget()->get_tab_widget();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "I | Q");
    EXPECT_EQ(tabs->tabText(1), "Spectrum");

    QStackedLayout* stack = page.get_stacked_layout();
    ASSERT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->widget(0), page.get_top_tree());
    EXPECT_EQ(stack->widget(1), page.get_packet_tree());
    EXPECT_EQ(stack->currentWidget(), page.get_top_tree());
    ui_tree_setup_t* tree = page.get_navigation_tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), "Parameters Setup");
    EXPECT_TRUE(top->isSelected());
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_EQ(top->child(0)->text(0), "Packet");
    emit tree->itemClicked(top->child(0), 0);
    EXPECT_EQ(stack->currentWidget(), page.get_packet_tree());
    emit tree->itemClicked(top, 0);
    EXPECT_EQ(stack->currentWidget(), page.get_top_tree());

    EXPECT_FALSE(pulsing(page));
    const int points = int(this->cfg()->get_total_sample_points());
    EXPECT_GT(points, 0);
    EXPECT_EQ(shown_points(page), points);
    // The spectrum pads the samples to a power of two and spans the sample rate they were made at.
    const ui_vchart_curve_item_t* spectrum = page.get_fft_view()->get_curve();
    EXPECT_EQ(spectrum->get_point_count(), int(next_power_of_two(std::uint64_t(points))));
    const double rate = points / this->cfg()->get_waveform_length();
    EXPECT_NEAR(spectrum->get_x_at(0), -rate / 2, rate * 1e-9);
}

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

TYPED_TEST(bluetooth_page, save_writes_a_waveform_for_arb_in_any_case_and_a_state_file_otherwise)
{
    using cfg_t = typename TestFixture::cfg_t;
    TypeParam::change(*this->cfg());
    this->trigger("Update");
    cfg_t reference;
    TypeParam::change(reference);
    temp_dir_t reference_dir;
    const struct {
        const char* name;
        bool arb;
        const char* written;
    } cases[] = {{"a.arb", true, "a.arb"},     {"b.Arb", true, "b.Arb"}, {"c.ARB", true, "c.ARB"},
                 {"d.state", false, "d.state"}, {"e.txt", false, "e.txt"}, {"f", false, "f.state"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        message_box_recorder_t boxes;
        file_dialog_stub_t dialog(QString::fromStdString(this->dir.file(c.name)));
        capture_stdout([&] { action(*this->page, "Save")->trigger(); });
        EXPECT_TRUE(boxes.records.isEmpty());
        const std::string written = file_bytes(this->dir.file(c.written));
        if (c.arb) {
            const std::string expected = reference_dir.file(c.name);
            capture_stdout([&] { EXPECT_TRUE(reference.save_waveform_file(expected)); });
            EXPECT_FALSE(written.empty());
            EXPECT_TRUE(written == file_bytes(expected)) << "the page's .ARB differs";
            continue;
        }
        dsq::protocol_state_file_t request;
        request.file_name = this->dir.file(c.written);
        ASSERT_TRUE(request.load_state_file(dsq::create_protocol_config));
        ASSERT_EQ(request.cfg_list.size(), 1u);
        EXPECT_EQ(request.current_tab_index, 0);
        auto* recalled = dynamic_cast<cfg_t*>(request.cfg_list[0]);
        ASSERT_NE(recalled, nullptr);
        EXPECT_EQ(recalled->get_oversampling_ratio(), reference.get_oversampling_ratio());
        request.clear_cfg_list();
    }
    // A folder that does not exist: the box names the path.
    message_box_recorder_t boxes;
    const QString missing = QString::fromStdString(this->dir.file("no folder/x.state"));
    file_dialog_stub_t dialog(missing);
    capture_stdout([&] { action(*this->page, "Save")->trigger(); });
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].text, "Cannot save the file '" + missing + "'.");
}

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

    cfg_t* before = this->cfg();
    for (const QString& refused : {other_path, empty_path}) {
        SCOPED_TRACE(refused.toStdString());
        file_dialog_stub_t dialog(refused);
        message_box_recorder_t boxes;
        capture_stdout([&] { action(*this->page, "Recall")->trigger(); });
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
    QSignalSpy answers(this->page.get(), SIGNAL(sig_download_data_callback(QString, bool)));
    const QString name = "TCPIP0::192.0.2.1::inst0::INSTR";
    capture_stdout([&] {
        QMetaObject::invokeMethod(this->page.get(), "download_waveform_to_instrument", Q_ARG(QString, name));
    });
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0][0].toString(), name);
    EXPECT_FALSE(answers[0][1].toBool()); // no instrument session is open
}

TYPED_TEST(bluetooth_page, a_failed_generation_clears_the_previews_pulses_and_says_so)
{
    using cfg_t = typename TestFixture::cfg_t;
    auto probe = std::make_unique<probe_cfg_t<cfg_t>>();
    probe->fail = true;
    message_box_recorder_t boxes;
    this->adopt(std::move(probe));
    EXPECT_EQ(shown_points(*this->page), 0);
    EXPECT_TRUE(pulsing(*this->page));
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].title, "Error");
    EXPECT_EQ(boxes.records[0].text, "The waveform could not be generated.");
    // Nothing generated: Save ".ARB" has nothing to write and says so.
    file_dialog_stub_t dialog(QString::fromStdString(this->dir.file("none.ARB")));
    capture_stdout([&] { action(*this->page, "Save")->trigger(); });
    ASSERT_EQ(boxes.records.size(), 2);
    EXPECT_EQ(boxes.records[1].text, "There is no waveform to save. Please update the waveform first.");
}

TYPED_TEST(bluetooth_page, two_quick_updates_start_one_job_and_the_trees_wait_for_it)
{
    using cfg_t = typename TestFixture::cfg_t;
    auto* probe = this->adopt(std::make_unique<probe_cfg_t<cfg_t>>());
    ASSERT_EQ(probe->generations, 1);
    auto& page = *this->page;
    capture_stdout([&] {
        action(page, "Update")->trigger();
        EXPECT_TRUE(page.is_job_running());
        EXPECT_FALSE(page.get_tool_bar()->isEnabled());
        EXPECT_FALSE(page.get_top_tree()->isEnabled());
        EXPECT_FALSE(page.get_packet_tree()->isEnabled());
        action(page, "Update")->trigger();
        action(page, "Preset")->trigger(); // neither may touch the configuration under the job
        ASSERT_TRUE(wait_for_results(page));
    });
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(probe->generations, 2);
    EXPECT_EQ(this->cfg(), probe);
    EXPECT_TRUE(page.get_tool_bar()->isEnabled());
    EXPECT_TRUE(page.get_top_tree()->isEnabled());
}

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
    auto& page = *this->page;
    TypeParam::change(*this->cfg());
    this->trigger("Update");
    page.resize(1400, 900);
    page.show();
    QTreeWidgetItem* top = page.get_navigation_tree()->topLevelItem(0);
    const struct {
        QTreeWidgetItem* item;
        int tab;
        const char* suffix;
    } shots[] = {{top, 0, "_page_parameters_iq"}, {top->child(0), 1, "_page_packet_spectrum"}};
    for (const auto& shot : shots) {
        emit page.get_navigation_tree()->itemClicked(shot.item, 0);
        page.get_wave_widget()->get_tab_widget()->setCurrentIndex(shot.tab);
        QCoreApplication::processEvents();
        save_screenshot(&page, QString(TypeParam::name) + shot.suffix);
    }
    EXPECT_GT(shown_points(page), 0);
}

// The box text itself, on a configuration whose count crosses the shared limit.
struct counted_cfg_t {
    std::uint64_t points;
    std::uint64_t get_total_sample_points() const { return points; }
};

TEST(bluetooth_page_failure, the_text_names_the_limit_only_beyond_it)
{
    const std::uint64_t limit = dsq::max_waveform_samples();
    EXPECT_EQ(generation_failure_text(counted_cfg_t{limit}), "The waveform could not be generated.");
    EXPECT_EQ(generation_failure_text(counted_cfg_t{limit + 1}),
              "The waveform is too large to generate. please reduce the Sampling Rate.");
}

} // namespace
