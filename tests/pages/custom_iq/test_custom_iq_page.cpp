// The Custom IQ page on a real engine: a new page, the Frequency tab and what its view gets, Update
// as one job on the thread pool (typed values applied, blinking, double clicks, closing during
// it), saves by suffix, recall of own and foreign files, every failure warning, non-ASCII file
// names, and screenshots of a QAM and an LFM page.
#include "curve_test_support.h"
#include "gui_test_support.h"
#include "page_view_test_support.h"
#include "test_support.h"
#include "ui_basic_box.h"
#include "ui_blink_animation.h"
#include "ui_custom_iq_page.h"
#include "ui_frequency_view.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "engines/protocol_factory/protocol_factory.h"
#include "files_io/protocol_state_file.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_wave_widget.h"

#include "ui_lfm_info_view.h"

#include "ui_modulation_box.h"

#include <gtest/gtest.h>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

namespace {

using brimvale_test::file_dialog_stub_t;
using brimvale_test::message_box_recorder_t;
using dsq::cfg_custom_iq_t;
using dsq::custom_iq_t;
using namespace page_view_test;

// Collects the wave widget's tab texts in display order; tests compare these to see whether the
// Frequency tab is present.
QStringList tab_titles(const ui_page_base_t& page)
{
    QStringList titles;
    const QTabWidget* tabs = page.get_wave_widget()->get_tab_widget();
    for (int index = 0; index < tabs->count(); ++index)
        titles << tabs->tabText(index);
    return titles;
}

// A ".state" file holding the configurations the function makes.
void write_state_file(const std::string& path, std::vector<std::unique_ptr<dsq::cfg_protocol_base_t>> cfgs)
{
    // The record holds raw pointers while cfgs owns the objects, so they live until the function
    // returns after saving. ASSERT_TRUE here returns only from this helper, but gtest still marks
    // the test failed.
    dsq::protocol_state_file_t record;
    record.file_name = path;
    for (auto& cfg : cfgs)
        record.cfg_list.push_back(cfg.get());
    ASSERT_TRUE(record.save_state_file());
}

// Each test gets a shown 1400x900 page. SetUp makes it the active window and processes events so
// layout and focus behave as on screen. TearDown destroys the page before waiting on the global
// thread pool, so no job outlives the test.
class custom_iq_page_test : public testing::Test {
protected:
    void SetUp() override
    {
        // Output written while the page is built is captured and kept out of the test log.
        brimvale_test::capture_stdout([&] { page = std::make_unique<ui_custom_iq_page_t>(); });
        page->resize(1400, 900);
        page->show();
        QApplication::setActiveWindow(page.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
    // Reads the engine through the cfg on each call rather than caching it, so it returns whatever
    // engine the page's cfg holds at that moment.
    custom_iq_t* engine() { return page->get_custom_iq_cfg()->get_engine(); }
    // Triggers Update and waits for the job's results. A timeout fails the test but returns from
    // this helper only.
    void update()
    {
        action(*page, "Update")->trigger();
        ASSERT_TRUE(wait_for_results(*page));
    }

    std::unique_ptr<ui_custom_iq_page_t> page;
};

// The preset's defaults are 16QAM, 512 symbols, one frame shown as 1024 points and no blinking.
// The page also has a fixed toolbar order, panels instead of a navigation tree, and no Frequency
// tab.
TEST_F(custom_iq_page_test, a_new_page_shows_the_defaults_in_two_tabs_and_a_still_update)
{
    EXPECT_EQ(engine()->get_apsk_qam_modulation(), 17); // 16QAM, the preset's
    EXPECT_EQ(engine()->get_symbol_length(), 512u);
    EXPECT_EQ(tab_titles(*page), QStringList({"I | Q", "Spectrum"}));
    EXPECT_EQ(shown_points(*page), int(engine()->get_iq_data().size()));
    EXPECT_EQ(shown_points(*page), 1024);
    EXPECT_FALSE(pulsing(*page));
    EXPECT_EQ(page->get_update_action()->toolTip(), "Update waveform data");
    QStringList texts;
    for (QAction* entry : page->get_tool_bar()->actions())
        texts << entry->text();
    EXPECT_EQ(texts, QStringList({"Preset", "Save", "Recall", "Download", "Update"}));
    EXPECT_EQ(page->get_tool_bar()->objectName(), "MainWindowToolBar");
    EXPECT_EQ(page->get_basic_box()->frames_field->value(), 1);
    EXPECT_EQ(page->get_navigation_tree(), nullptr); // the panels stand in its place
    EXPECT_FALSE(page->is_frequency_tab_shown());
    // Every panel's editors are found by name.
    const QStringList names{"WaveformNameEdit", "FrameNumberSpin", "MirrorSpectrumList", "DataSourceList",
                            "SymbolLengthSpin", "SymbolRateSpin", "ApskQamList", "MfskList", "LfmButton",
                            "LfmModeList", "FilterTypeList", "FilterAlphaEdit", "FilterLengthSpin",
                            "OversamplingSpin"};
    // Each editor name must match exactly one widget, so lookups by name are unambiguous.
    for (const QString& name : names)
        EXPECT_EQ(page->findChildren<QWidget*>(name).size(), 1) << name.toStdString();
}

TEST_F(custom_iq_page_test, the_frequency_tab_follows_the_lfm_family)
{
    // The Frequency tab appears when the type becomes LFM and stays single after a repeated set
    // and update_ui. It goes away with multitone and returns at index 2 holding the page's
    // frequency view.
    engine()->set_modulation_type(custom_iq_t::k_mode_lfm);
    EXPECT_EQ(tab_titles(*page), QStringList({"I | Q", "Spectrum", "Frequency"}));
    engine()->set_modulation_type(custom_iq_t::k_mode_lfm);
    engine()->update_ui();
    EXPECT_EQ(tab_titles(*page).size(), 3); // added once
    engine()->set_modulation_type(custom_iq_t::k_mode_multitone);
    EXPECT_EQ(tab_titles(*page), QStringList({"I | Q", "Spectrum"}));
    EXPECT_FALSE(page->is_frequency_tab_shown());
    engine()->set_modulation_type(custom_iq_t::k_mode_lfm);
    EXPECT_EQ(page->get_wave_widget()->get_tab_widget()->widget(2), page->get_frequency_view());
}

// Sweep modes show the one sweep repeated (Triangle to two periods, Up and Down to four); the
// segment mode shows the user's segments once.
TEST_F(custom_iq_page_test, the_frequency_view_gets_the_sweep_per_type_and_the_segments_once)
{
    // The period is the sum of the sweep's segment durations, and the curve's last time must equal
    // period times repeats. A chirp curve has two points per segment plus a start point; a segment
    // curve has just two per segment. Chirp types give 4 segments, so Triangle's sweep has 2
    // segments (2 x 2) and Up or Down one (1 x 4), 9 times each.
    engine()->set_modulation_type(custom_iq_t::k_mode_lfm);
    const struct {
        const char* name;
        bool segment_mode;
        int sweep_type;
        int repeats;
    } cases[] = {{"triangle", false, custom_iq_t::k_sweep_triangle, 2},
                 {"up", false, custom_iq_t::k_sweep_up, 4},
                 {"down", false, custom_iq_t::k_sweep_down, 4},
                 {"segments", true, custom_iq_t::k_sweep_up, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine()->set_lfm_mode(c.segment_mode);
        engine()->set_lfm_sweep_type(c.sweep_type);
        engine()->update_ui();
        const auto sweep = engine()->get_lfm_sweep_data();
        double period = 0;
        for (const auto& segment : sweep)
            period += segment.duration;
        ui_frequency_view_t* view = page->get_frequency_view();
        EXPECT_EQ(view->get_current_type(), c.segment_mode ? axis_type_custom : axis_type_chirp);
        ui_vchart_curve_item_t* curve = c.segment_mode ? view->get_custom_curve() : view->get_chirp_curve();
        const QVector<double>& times = curve->get_x_data();
        const int segments = int(sweep.size()) * c.repeats;
        EXPECT_EQ(times.size(), 2 * segments + (c.segment_mode ? 0 : 1));
        ASSERT_FALSE(times.isEmpty());
        EXPECT_NEAR(times.last(), period * c.repeats, 1e-12);
        if (!c.segment_mode) {
            EXPECT_EQ(segments, 4);
        }
    }
}

// Update with a value still being typed: the focus is cleared first, so the value counts.
TEST_F(custom_iq_page_test, a_typed_value_is_applied_by_update)
{
    // Ctrl+A selects the spin's text and typing 5 leaves it uncommitted, so the engine still has 1
    // frame. Update commits the 5 before its job, which then shows 5 x 1024 points.
    ui_spin_box_t* frames = page->get_basic_box()->frames_field;
    frames->setFocus();
    QTest::keyClick(frames, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(frames, "5");
    ASSERT_EQ(engine()->get_waveform_frame_number(), 1u);
    update();
    EXPECT_EQ(engine()->get_waveform_frame_number(), 5u);
    EXPECT_EQ(shown_points(*page), 5 * 1024);
    EXPECT_FALSE(pulsing(*page));
}

TEST_F(custom_iq_page_test, an_edit_blinks_until_update_and_two_quick_clicks_start_one_job)
{
    // The edit starts the pulsing. The first trigger starts the job and disables panels and
    // toolbar. The second arrives while the job runs and must not start another, so the spy counts
    // one generation. 1000 symbols give 2000 points, the same ratio as 512 to 1024.
    engine()->set_symbol_length(1000);
    EXPECT_TRUE(pulsing(*page));
    QSignalSpy generated(engine(), &custom_iq_t::sig_update_waveform_data);
    QAction* update_action = page->get_update_action();
    update_action->trigger();
    EXPECT_TRUE(page->is_job_running());
    EXPECT_FALSE(page->get_basic_box()->isEnabled()); // panels held during the job
    EXPECT_FALSE(page->get_tool_bar()->isEnabled());
    update_action->trigger();
    ASSERT_TRUE(wait_for_results(*page));
    EXPECT_EQ(generated.count(), 1);
    EXPECT_FALSE(pulsing(*page));
    EXPECT_TRUE(page->get_basic_box()->isEnabled());
    EXPECT_EQ(shown_points(*page), 2000);
}

// Preset generates once, restores the defaults and stops the blinking.
TEST_F(custom_iq_page_test, preset_generates_once)
{
    // Starting from LFM shows that Preset also drops the Frequency tab; the spy proves a single
    // generation runs.
    engine()->set_modulation_type(custom_iq_t::k_mode_lfm);
    QSignalSpy generated(engine(), &custom_iq_t::sig_update_waveform_data);
    brimvale_test::capture_stdout([&] { action(*page, "Preset")->trigger(); });
    EXPECT_EQ(generated.count(), 1);
    EXPECT_EQ(engine()->get_modulation_type(), custom_iq_t::k_mode_apsk_qam);
    EXPECT_EQ(tab_titles(*page).size(), 2);
    EXPECT_FALSE(pulsing(*page));
    EXPECT_EQ(shown_points(*page), 1024);
}

// Closing the page while its job runs waits for the job; nothing freed is touched afterwards.
TEST_F(custom_iq_page_test, closing_during_a_job_waits_for_it)
{
    // This page is separate from the fixture's, and a QPointer watches it. 100000 symbols, 10
    // frames and oversampling 4 keep the job running at close. Delivering deferred deletes must
    // destroy the page, and alive turning null shows it is gone. The pool wait and event pass then
    // finish the job with no page left.
    auto* closing = new ui_custom_iq_page_t();
    QPointer<ui_custom_iq_page_t> alive(closing);
    custom_iq_t* model = closing->get_custom_iq_cfg()->get_engine();
    model->set_symbol_length(100000);
    model->set_waveform_frame_number(10);
    model->set_oversampling(4);
    closing->get_update_action()->trigger();
    EXPECT_TRUE(closing->is_job_running());
    closing->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents(); // calls posted for the page are dropped with it
}

// A field still being edited finishes its edit while the page is destroyed: nothing of the page
// that is already gone is reached.
TEST_F(custom_iq_page_test, closing_with_an_edit_in_progress)
{
    // Each field in turn gets a freshly built page if the last round destroyed it. The test types
    // into the field so an edit is pending with focus held, then destroys the page. TearDown later
    // meets a null page.
    for (const char* name : {"FrameNumberSpin", "WaveformNameEdit", "SymbolLengthSpin", "FilterLengthSpin",
                             "FilterAlphaEdit"}) {
        SCOPED_TRACE(name);
        if (!page)
            SetUp();
        QWidget* field = page->findChild<QWidget*>(name);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "4");
        ASSERT_EQ(QApplication::focusWidget(), field);
        page.reset();
    }
}

// The answered name decides the file kind: .ARB in either case writes a waveform, and anything
// else a state file. 'page' gets .state, 'page.txt' keeps its suffix, and with the ARB filter
// chosen a bare name gets .ARB. Each file is then loaded as state, which must succeed exactly for
// the non-ARB cases and hold one custom IQ cfg named 'saved'.
TEST_F(custom_iq_page_test, save_chooses_the_file_kind_by_suffix)
{
    brimvale_test::temp_dir_t dir;
    engine()->set_waveform_name("saved");
    // A name without suffix takes the chosen filter's.
    const struct {
        QString answer;
        bool arb;
        QString selected;
        QString written;
    } cases[] = {{"wave.ARB", true, "", "wave.ARB"},
                 {"wave.arb", true, "", "wave.arb"},
                 {"page.state", false, "", "page.state"},
                 {"page", false, "", "page.state"},
                 {"page.txt", false, "", "page.txt"},
                 {"noext_arb", true, "Waveform Files (*.ARB)", "noext_arb.ARB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const QString path = QString::fromStdString(dir.file(c.written.toStdString()));
        file_dialog_stub_t dialog(QString::fromStdString(dir.file(c.answer.toStdString())));
        dialog.selected_filter = c.selected;
        message_box_recorder_t boxes;
        brimvale_test::capture_stdout([&] {
            action(*page, "Save")->trigger();
            EXPECT_TRUE(window_test::wait_for_job(*page));
        });
        ASSERT_EQ(dialog.requests.size(), 1);
        // The offered filter is the same for every answer, with state files first.
        EXPECT_EQ(dialog.requests[0].filter, "App State Files (*.state);;Waveform Files (*.ARB)");
        EXPECT_TRUE(boxes.records.isEmpty());
        ASSERT_TRUE(QFile::exists(path));
        dsq::protocol_state_file_t read;
        read.file_name = QFile::encodeName(path).toStdString();
        // Stderr from the load is captured and dropped, since the ARB cases fail to load as state.
        testing::internal::CaptureStderr();
        const bool state = read.load_state_file(dsq::create_protocol_config);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(state, !c.arb);
        if (state) {
            ASSERT_EQ(read.cfg_list.size(), 1u);
            auto* stored = dynamic_cast<cfg_custom_iq_t*>(read.cfg_list[0]);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->get_engine()->get_waveform_name(), "saved");
            read.clear_cfg_list();
        }
    }
}

// Two files are written: one holding only a toolkit cfg, and one holding a preset custom IQ cfg
// renamed 'recalled' and set to LFM with an Up sweep.
TEST_F(custom_iq_page_test, recall_adopts_a_custom_iq_file_and_ignores_others)
{
    brimvale_test::temp_dir_t dir;
    const std::string foreign = dir.file("foreign.state");
    {
        std::vector<std::unique_ptr<dsq::cfg_protocol_base_t>> cfgs;
        cfgs.push_back(dsq::create_protocol_config(dsq::protocol_type::toolkit));
        write_state_file(foreign, std::move(cfgs));
    }
    const std::string own = dir.file("own.state");
    {
        auto cfg = std::make_unique<cfg_custom_iq_t>();
        brimvale_test::capture_stdout([&] { cfg->preset(); });
        cfg->get_engine()->set_waveform_name("recalled");
        cfg->get_engine()->set_modulation_type(custom_iq_t::k_mode_lfm);
        cfg->get_engine()->set_lfm_sweep_type(custom_iq_t::k_sweep_up);
        std::vector<std::unique_ptr<dsq::cfg_protocol_base_t>> cfgs;
        cfgs.push_back(std::move(cfg));
        write_state_file(own, std::move(cfgs));
    }
    // The foreign file is read as a job and refused with one box, and the default-constructed stub
    // then cancels without adding a box. The unchanged cfg pointer and empty name show the page
    // kept its own configuration.
    cfg_custom_iq_t* before = page->get_custom_iq_cfg();
    {
        // Another page's file says so in one box; a cancelled dialog says nothing.
        brimvale_test::message_box_recorder_t boxes;
        file_dialog_stub_t dialog(QString::fromStdString(foreign));
        action(*page, "Recall")->trigger();
        ASSERT_TRUE(wait_for_results(*page)); // the file is read as the page's job
        file_dialog_stub_t cancelled;
        action(*page, "Recall")->trigger();
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].text,
                  "Cannot recall '" + QString::fromStdString(foreign) + "': it holds no configuration of this page.");
    }
    EXPECT_EQ(page->get_custom_iq_cfg(), before);
    EXPECT_EQ(engine()->get_waveform_name(), "");

    // Recalling the own file regenerates as a job. Afterwards the frame spin's tooltip reads 1 ~
    // 1, the Frequency tab returns, and the chirp curve has 9 times: one Up segment repeated 4
    // times, two points each, plus a start.
    file_dialog_stub_t dialog(QString::fromStdString(own));
    brimvale_test::capture_stdout([&] { action(*page, "Recall")->trigger(); });
    EXPECT_TRUE(page->is_job_running()); // a recalled waveform generates as the page's job
    ASSERT_TRUE(wait_for_results(*page));
    EXPECT_EQ(engine()->get_waveform_name(), "recalled");
    EXPECT_EQ(engine()->get_lfm_sweep_type(), custom_iq_t::k_sweep_up);
    EXPECT_EQ(page->get_basic_box()->name_field->text(), "recalled");
    EXPECT_EQ(page->get_basic_box()->frames_field->toolTip(), "1 ~ 1");
    EXPECT_EQ(tab_titles(*page), QStringList({"I | Q", "Spectrum", "Frequency"}));
    EXPECT_EQ(page->get_frequency_view()->get_chirp_curve()->get_x_data().size(), 9);
    EXPECT_EQ(shown_points(*page), int(engine()->get_iq_data().size()));
    EXPECT_FALSE(pulsing(*page));
    // The recalled engine drives the page from now on.
    engine()->set_waveform_name("edited");
    EXPECT_TRUE(pulsing(*page));
    EXPECT_EQ(page->get_basic_box()->name_field->text(), "edited");
}

// A refused size shows its own box, any other failure the engine's text; the previews are cleared
// and neither Save ".ARB" nor Download pretends there is a waveform.
TEST_F(custom_iq_page_test, a_failed_generation_warns_and_clears_the_previews)
{
    // An LFM sweep at 1.2e10 samples per second for 2 ms (2.4e7 samples per sweep) is refused for
    // size, and the custom modulation type is refused by the engine. Each case starts from Preset
    // so there are points to clear. It then expects one Error box with no parent and empty
    // previews.
    const struct {
        const char* name;
        std::function<void(custom_iq_t*)> setup;
        QString text;
    } cases[] = {
        {"too large",
         [](custom_iq_t* model) {
             model->set_modulation_type(custom_iq_t::k_mode_lfm);
             model->set_lfm_sample_rate(1.2e10);
             model->set_lfm_sweep_time(0.002);
         },
         "The waveform is too large to generate. please reduce the Sampling Rate."},
        {"refused",
         [](custom_iq_t* model) { model->set_modulation_type(custom_iq_t::k_mode_custom); },
         "The waveform could not be generated: The modulation setting was refused."},
    };
    brimvale_test::temp_dir_t dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        brimvale_test::capture_stdout([&] { action(*page, "Preset")->trigger(); });
        ASSERT_GT(shown_points(*page), 0);
        c.setup(engine());
        message_box_recorder_t boxes;
        brimvale_test::capture_stdout([&] { update(); });
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_EQ(boxes.records[0].text, c.text);
        EXPECT_EQ(boxes.records[0].parent, nullptr);
        EXPECT_EQ(shown_points(*page), 0);
        EXPECT_TRUE(curve_x(page->get_fft_view()->get_curve()).isEmpty());

        // Saving an ARB after the failure gives a second box and writes no file.
        const QString arb = QString::fromStdString(dir.file("wave.ARB"));
        file_dialog_stub_t dialog(arb);
        action(*page, "Save")->trigger();
        ASSERT_TRUE(window_test::wait_for_job(*page));
        ASSERT_EQ(boxes.records.size(), 2);
        EXPECT_EQ(boxes.records[1].text, "There is no waveform to save. Please update the waveform first.");
        EXPECT_FALSE(QFile::exists(arb));

        // The callback's second argument reports whether the download succeeded; here it must be
        // false.
        QSignalSpy results(page.get(), &ui_page_base_t::sig_download_data_callback);
        brimvale_test::capture_stdout([&] {
            page->download_waveform_to_instrument("TCPIP::127.0.0.1::INSTR");
            EXPECT_TRUE(window_test::wait_for_job(*page));
        });
        ASSERT_EQ(results.count(), 1);
        EXPECT_FALSE(results[0][1].toBool());
    }
}

TEST_F(custom_iq_page_test, a_save_that_writes_nothing_says_so)
{
    brimvale_test::temp_dir_t dir;
    for (const char* name : {"wave.ARB", "page.state"}) {
        SCOPED_TRACE(name);
        // The folder 'missing' is never created, so both the ARB and the state save fail, each
        // naming the full path in one Error box.
        const QString path = QString::fromStdString(dir.file("missing")) + "/" + name;
        file_dialog_stub_t dialog(path);
        message_box_recorder_t boxes;
        testing::internal::CaptureStderr();
        brimvale_test::capture_stdout([&] {
            action(*page, "Save")->trigger();
            EXPECT_TRUE(window_test::wait_for_job(*page));
        });
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_EQ(boxes.records[0].text, "Cannot save the file '" + path + "'.");
    }
}

// File names outside ASCII are written and read back under exactly their names.
TEST_F(custom_iq_page_test, non_ascii_file_names_save_and_recall)
{
    brimvale_test::temp_dir_t dir;
    const QString folder = QString::fromStdString(dir.path());
    // Both paths are built from UTF-8 bytes outside ASCII and saved as state and ARB.
    const QString state = folder + QString::fromUtf8("/Wellenf\xC3\xB6rmchen \xE6\xB3\xA2\xE5\xBD\xA2.state");
    const QString arb = folder + QString::fromUtf8("/\xE6\xB3\xA2\xE5\xBD\xA2.ARB");
    engine()->set_waveform_name("non-ascii");
    message_box_recorder_t boxes;
    for (const QString& path : {state, arb}) {
        file_dialog_stub_t dialog(path);
        brimvale_test::capture_stdout([&] {
            action(*page, "Save")->trigger();
            EXPECT_TRUE(window_test::wait_for_job(*page));
        });
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    EXPECT_TRUE(boxes.records.isEmpty());

    // Preset resets the name, so reading 'non-ascii' back proves the state file was found and read
    // under its name.
    brimvale_test::capture_stdout([&] { action(*page, "Preset")->trigger(); });
    file_dialog_stub_t dialog(state);
    brimvale_test::capture_stdout([&] {
        action(*page, "Recall")->trigger();
        ASSERT_TRUE(wait_for_results(*page));
    });
    EXPECT_EQ(engine()->get_waveform_name(), "non-ascii");
}

// At the window's default width the "Customized Chirp" segment table shows its headers and
// values whole, inside the panel.
TEST_F(custom_iq_page_test, the_chirp_segment_table_fits_its_texts)
{
    // The page is 1200x700 with three Customized Chirp segments. Each column must be at least as
    // wide as its header's and each cell's text plus 8 pixels, and the header's total length must
    // fit the viewport. The table's visible width must equal its full width, so no column is
    // clipped by the panel.
    page->resize(1200, 700);
    engine()->set_modulation_type(custom_iq_t::k_mode_lfm);
    engine()->set_lfm_mode(true);
    engine()->set_lfm_segments(3);
    QApplication::processEvents();
    QTableWidget* table = page->get_modulation_box()->lfm_view->get_table();
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->columnCount(), 3);
    const QFontMetrics header_metrics(table->horizontalHeader()->font());
    const QFontMetrics cell_metrics(table->font());
    for (int column = 0; column < 3; ++column) {
        const int width = table->columnWidth(column);
        const QString header = table->horizontalHeaderItem(column)->text();
        EXPECT_GE(width, header_metrics.horizontalAdvance(header) + 8) << header.toStdString();
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString text = table->item(row, column)->text();
            EXPECT_GE(width, cell_metrics.horizontalAdvance(text) + 8) << text.toStdString();
        }
    }
    // All three columns lie inside the visible table.
    EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
    EXPECT_EQ(table->visibleRegion().boundingRect().width(), table->width());
    brimvale_test::save_screenshot(page.get(), "custom_iq_page_chirp_segments");
}

// With BRIMVALE_SCREENSHOTS=1: a QAM page and an LFM page at a typical window size.
TEST_F(custom_iq_page_test, screenshots_of_a_qam_and_an_lfm_page)
{
    // The QAM shot shows the fixture's default page. The LFM shot follows an Update with the
    // Frequency tab selected, and the point check confirms that update finished.
    brimvale_test::save_screenshot(page.get(), "custom_iq_page_qam");
    engine()->set_modulation_type(custom_iq_t::k_mode_lfm);
    update();
    page->get_wave_widget()->get_tab_widget()->setCurrentIndex(ui_custom_iq_page_t::k_frequency_tab);
    QApplication::processEvents();
    brimvale_test::save_screenshot(page.get(), "custom_iq_page_lfm");
    EXPECT_EQ(shown_points(*page), int(engine()->get_iq_data().size()));
}

} // namespace
