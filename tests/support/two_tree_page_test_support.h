#pragma once
// The cases every page on ui_two_tree_page_t meets alike (Bluetooth, IEEE 802.15.4, G.9959), run
// by a typed fixture over a case type that names page_t, the navigation's top title `top_title`,
// `change` (a packet value and a waveform value moved away from their defaults) and `name` (the
// screenshots' prefix): the frame, Save by suffix, the download slot, a failed generation, one job
// at a time, closing during a job and screenshots of both trees. A probe configuration counts its
// generations and can be made to fail.
#include "gui_test_support.h"
#include "page_view_test_support.h"
#include "test_support.h"

#include "engines/protocol_factory/protocol_factory.h"
#include "files_io/protocol_state_file.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "gui/widgets/ui_tree_setup.h"
#include "gui/widgets/ui_wave_widget.h"

#include <gtest/gtest.h>

#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include <atomic>
#include <cstdint>
#include <memory>

namespace two_tree_page_test {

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

inline std::uint64_t next_power_of_two(std::uint64_t n)
{
    std::uint64_t p = 1;
    while (p < n)
        p *= 2;
    return p;
}

template <class case_t>
class page_fixture_t : public testing::Test {
protected:
    using page_t = typename case_t::page_t;
    using cfg_t = typename page_t::cfg_t;

    page_fixture_t()
    {
        brimvale_test::capture_stdout([&] { page = std::make_unique<page_t>(); });
    }
    ~page_fixture_t() override
    {
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
    cfg_t* cfg() const { return page->get_page_cfg(); }
    // The toolbar action `text`, and the results of the job it started shown.
    void trigger(const char* text)
    {
        brimvale_test::capture_stdout([&] {
            page_view_test::action(*page, text)->trigger();
            ASSERT_TRUE(page_view_test::wait_for_results(*page));
        });
    }
    // Adopts cfg and waits for its first generation; the probe stays reachable.
    template <class adopted_t>
    adopted_t* adopt(std::unique_ptr<adopted_t> adopted)
    {
        adopted_t* raw = adopted.get();
        brimvale_test::capture_stdout([&] {
            page->set_cfg(std::move(adopted));
            ASSERT_TRUE(page_view_test::wait_for_results(*page));
        });
        return raw;
    }

    // Toolbar, tooltip, tabs, stack, navigation by click only, no pulse, and the whole default
    // waveform in both previews (the spectrum padded to a power of two, over the sample rate).
    void check_frame()
    {
        EXPECT_EQ(page->get_tool_bar()->objectName(), "MainWindowToolBar");
        EXPECT_EQ(page->get_setup_panel()->objectName(), "Param");
        QStringList texts;
        QStringList tips;
        for (QAction* entry : page->get_tool_bar()->actions()) {
            texts << entry->text();
            if (entry != page->get_update_action())
                tips << entry->toolTip();
        }
        EXPECT_EQ(texts, QStringList({"Preset", "Save", "Recall", "Download", "Update"}));
        EXPECT_EQ(page->get_update_action()->toolTip(), "Update IQ waveform display");
        for (int i = 0; i < tips.size(); ++i)
            EXPECT_EQ(tips[i], texts[i]) << "only Update has a tooltip of its own";

        QTabWidget* tabs = page->get_wave_widget()->get_tab_widget();
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "I | Q");
        EXPECT_EQ(tabs->tabText(1), "Spectrum");
        EXPECT_EQ(tabs->currentIndex(), 0);

        QStackedLayout* stack = page->get_stacked_layout();
        ASSERT_EQ(stack->count(), 2);
        EXPECT_EQ(stack->widget(0), page->get_top_tree());
        EXPECT_EQ(stack->widget(1), page->get_packet_tree());
        EXPECT_EQ(stack->currentIndex(), 0);
        ui_tree_setup_t* tree = page->get_navigation_tree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* top = tree->topLevelItem(0);
        EXPECT_EQ(top->text(0), case_t::top_title);
        EXPECT_TRUE(top->isSelected());
        EXPECT_TRUE(top->isExpanded());
        ASSERT_EQ(top->childCount(), 1);
        EXPECT_EQ(top->child(0)->text(0), "Packet");
        tree->setCurrentItem(top->child(0)); // the keyboard's move switches as a click does
        EXPECT_EQ(stack->currentWidget(), page->get_packet_tree());
        tree->setCurrentItem(top);
        EXPECT_EQ(stack->currentWidget(), page->get_top_tree());
        emit tree->itemClicked(top->child(0), 0);
        EXPECT_EQ(stack->currentWidget(), page->get_packet_tree());
        emit tree->itemClicked(top, 0);
        EXPECT_EQ(stack->currentWidget(), page->get_top_tree());

        EXPECT_FALSE(page_view_test::pulsing(*page));
        std::uint64_t points = 0;
        double length = 0;
        brimvale_test::capture_stdout([&] {
            points = cfg()->get_total_sample_points();
            length = cfg()->get_waveform_length();
        });
        EXPECT_GT(points, 0u);
        EXPECT_EQ(page_view_test::shown_points(*page), int(points));
        const ui_vchart_curve_item_t* spectrum = page->get_fft_view()->get_curve();
        EXPECT_EQ(spectrum->get_point_count(), int(next_power_of_two(points)));
        const double rate = double(points) / length;
        EXPECT_NEAR(spectrum->get_x_at(0), -rate / 2, rate * 1e-9);
    }

    // ARB in any letter case writes the waveform a configuration given the same values writes;
    // state, txt and no suffix write a state file of this configuration alone on tab 0.
    void check_save_by_suffix()
    {
        case_t::change(*cfg());
        trigger("Update");
        cfg_t reference;
        case_t::change(reference);
        brimvale_test::temp_dir_t reference_dir;
        const struct {
            const char* name;
            bool arb;
            const char* written;
        } cases[] = {{"a.arb", true, "a.arb"},     {"b.Arb", true, "b.Arb"}, {"c.ARB", true, "c.ARB"},
                     {"d.state", false, "d.state"}, {"e.txt", false, "e.txt"}, {"f", false, "f.state"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            brimvale_test::message_box_recorder_t boxes;
            brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(dir.file(c.name)));
            brimvale_test::capture_stdout([&] {
                page_view_test::action(*page, "Save")->trigger();
                EXPECT_TRUE(window_test::wait_for_job(*page));
            });
            EXPECT_TRUE(boxes.records.isEmpty());
            const std::string written = brimvale_test::file_bytes(dir.file(c.written));
            if (c.arb) {
                const std::string expected = reference_dir.file(c.name);
                brimvale_test::capture_stdout([&] { EXPECT_TRUE(reference.save_waveform_file(expected)); });
                EXPECT_FALSE(written.empty());
                EXPECT_TRUE(written == brimvale_test::file_bytes(expected)) << "the page's .ARB differs";
                continue;
            }
            dsq::protocol_state_file_t request;
            request.file_name = dir.file(c.written);
            ASSERT_TRUE(request.load_state_file(dsq::create_protocol_config));
            ASSERT_EQ(request.cfg_list.size(), 1u);
            EXPECT_EQ(request.current_tab_index, 0);
            auto* recalled = dynamic_cast<cfg_t*>(request.cfg_list[0]);
            ASSERT_NE(recalled, nullptr);
            EXPECT_EQ(recalled->get_oversampling_ratio(), reference.get_oversampling_ratio());
            request.clear_cfg_list();
        }
    }

    // Without an instrument session the slot answers once, with the name and false.
    void check_download_slot()
    {
        QSignalSpy answers(page.get(), SIGNAL(sig_download_data_callback(QString, bool)));
        const QString name = "TCPIP0::192.0.2.1::inst0::INSTR";
        brimvale_test::capture_stdout([&] {
            QMetaObject::invokeMethod(page.get(), "download_waveform_to_instrument", Q_ARG(QString, name));
            EXPECT_TRUE(window_test::wait_for_job(*page)); // it sends as the page's job
        });
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers[0][0].toString(), name);
        EXPECT_FALSE(answers[0][1].toBool());
    }

    // A generation that fails clears the previews, pulses and says so; Save ".ARB" then has
    // nothing to write and says that.
    void check_failed_generation()
    {
        auto probe = std::make_unique<probe_cfg_t<cfg_t>>();
        probe->fail = true;
        brimvale_test::message_box_recorder_t boxes;
        adopt(std::move(probe));
        EXPECT_EQ(page_view_test::shown_points(*page), 0);
        EXPECT_TRUE(page_view_test::pulsing(*page));
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_EQ(boxes.records[0].text, "The waveform could not be generated.");
        brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(dir.file("none.ARB")));
        brimvale_test::capture_stdout([&] {
            page_view_test::action(*page, "Save")->trigger();
            EXPECT_TRUE(window_test::wait_for_job(*page));
        });
        ASSERT_EQ(boxes.records.size(), 2);
        EXPECT_EQ(boxes.records[1].text, "There is no waveform to save. Please update the waveform first.");
    }

    // Two quick Updates start one job; toolbar and trees wait for it, and Preset meanwhile does
    // nothing.
    void check_one_job_at_a_time()
    {
        auto* probe = adopt(std::make_unique<probe_cfg_t<cfg_t>>());
        ASSERT_EQ(probe->generations, 1);
        brimvale_test::capture_stdout([&] {
            page_view_test::action(*page, "Update")->trigger();
            EXPECT_TRUE(page->is_job_running());
            EXPECT_FALSE(page->get_tool_bar()->isEnabled());
            EXPECT_FALSE(page->get_top_tree()->isEnabled());
            EXPECT_FALSE(page->get_packet_tree()->isEnabled());
            page_view_test::action(*page, "Update")->trigger();
            page_view_test::action(*page, "Preset")->trigger();
            ASSERT_TRUE(page_view_test::wait_for_results(*page));
        });
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(probe->generations, 2);
        EXPECT_EQ(cfg(), probe);
        EXPECT_TRUE(page->get_tool_bar()->isEnabled());
        EXPECT_TRUE(page->get_top_tree()->isEnabled());
    }

    // Both trees with a generated waveform, the top one over the I/Q tab and the packet tree over
    // the spectrum: <name>_page_top_iq and <name>_page_packet_spectrum.
    void save_screenshots()
    {
        case_t::change(*cfg());
        trigger("Update");
        page->resize(1400, 900);
        page->show();
        QTreeWidgetItem* top = page->get_navigation_tree()->topLevelItem(0);
        const struct {
            QTreeWidgetItem* item;
            int tab;
            const char* suffix;
        } shots[] = {{top, 0, "_page_top_iq"}, {top->child(0), 1, "_page_packet_spectrum"}};
        for (const auto& shot : shots) {
            emit page->get_navigation_tree()->itemClicked(shot.item, 0);
            page->get_wave_widget()->get_tab_widget()->setCurrentIndex(shot.tab);
            brimvale_test::capture_stdout([] { QCoreApplication::processEvents(); });
            brimvale_test::save_screenshot(page.get(), QString(case_t::name) + shot.suffix);
        }
        EXPECT_GT(page_view_test::shown_points(*page), 0);
    }

    brimvale_test::temp_dir_t dir;
    std::unique_ptr<page_t> page;
};

} // namespace two_tree_page_test
