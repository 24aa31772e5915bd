// The common page frame on a fake page: toolbar and navigation, one generation job at a time with
// the UI held until its results show, the pulse driven from any thread, saves by suffix, recall
// of own and foreign files, downloads to the loopback instrument and closing during a job.
#include "curve_test_support.h"
#include "gui_stall_test_support.h"
#include "gui_test_support.h"
#include "page_view_test_support.h"
#include "instrument_test_support.h"
#include "page_test_support.h"
#include "ui_blink_animation.h"
#include "ui_dev_item.h"
#include "ui_dev_list_widget.h"
#include "ui_dialog_download_waveform_data.h"

#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/ui_check_box.h"
#include "gui/widgets/ui_label.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_radio_button.h"
#include "gui/widgets/ui_tree_setup.h"
#include "gui/widgets/ui_wave_widget.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QThreadPool>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <thread>

using namespace page_test;
using namespace page_view_test;

namespace {

// The least GUI-thread processor time of three runs of start, each until the page's job has
// shown its results and they were painted: on a loaded machine a thread may wait for a time slice
// whatever it does.
double least_gui_cpu_ms(ui_page_base_t& page, const std::function<void()>& start)
{
    double best = std::numeric_limits<double>::max();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const double before = thread_cpu_ms();
        start();
        sleep_until_results(page, 60000);
        page.repaint(); // the first paint of what the job brought is part of it
        QCoreApplication::processEvents();
        best = std::min(best, thread_cpu_ms() - before);
    }
    return best;
}

// The download dialog's first instrument row, ticked for the download; null when it lists none.
ui_dev_item_t* check_first_row(ui_dialog_download_waveform_data_t& dialog)
{
    ui_dev_item_t* row = dialog.get_dev_list()->get_dev_items().value(0);
    if (row)
        row->findChild<ui_check_box_t*>()->click();
    return row;
}

double update_opacity(ui_page_base_t& page)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page.get_tool_bar()->widgetForAction(page.get_update_action())->graphicsEffect());
    return effect ? effect->opacity() : -1.0;
}

using page_base = gated_page_test_t<>;

TEST_F(page_base, builds_toolbar_navigation_and_shows_the_default_waveform_still)
{
    const int generations = counters().generations;
    fake_page_t& p = page();
    EXPECT_TRUE(p.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(counters().generations, generations + 1);
    EXPECT_EQ(p.cfg()->generation_thread.load(), QThread::currentThread()); // synchronous at start
    EXPECT_EQ(shown_points(p), 400);
    EXPECT_EQ(curve_x(p.get_fft_view()->get_curve()).isEmpty(), false);
    EXPECT_FALSE(pulsing(p));
    EXPECT_EQ(update_opacity(p), 1.0);

    QToolBar* bar = p.get_tool_bar();
    EXPECT_EQ(bar->objectName(), "MainWindowToolBar");
    EXPECT_FALSE(bar->isFloatable());
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(bar->iconSize(), QSize(20, 20));
    QStringList texts;
    for (QAction* entry : bar->actions()) {
        texts << entry->text();
        EXPECT_FALSE(entry->icon().isNull()) << entry->text().toStdString();
    }
    EXPECT_EQ(texts, QStringList({"Preset", "Save", "Recall", "Download", "Update"}));
    EXPECT_EQ(p.get_update_action(), bar->actions().last());
    EXPECT_EQ(p.get_update_action()->toolTip(), "Update IQ waveform display");
    EXPECT_EQ(p.get_blink()->get_target(), bar->widgetForAction(p.get_update_action()));

    QTabWidget* tabs = p.get_wave_widget()->get_tab_widget();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "I | Q");
    EXPECT_EQ(tabs->widget(0), p.get_iq_view());
    EXPECT_EQ(tabs->tabText(1), "Spectrum");
    EXPECT_EQ(p.get_setup_panel()->objectName(), "Param");
    EXPECT_EQ(p.get_setup_panel()->parentWidget()->parentWidget()->parentWidget(), &p); // in both splitters

    // Navigation: the top item shows the first tree, "Packet" the second, and back.
    ui_tree_setup_t* tree = p.get_navigation_tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), "Waveform Setup");
    EXPECT_TRUE(top->isExpanded());
    EXPECT_TRUE(top->isSelected());
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_EQ(top->child(0)->text(0), "Packet");
    QStackedLayout* stack = p.get_stacked_layout();
    ASSERT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->currentWidget(), p.waveform_tree);
    const struct {
        QTreeWidgetItem* item;
        QWidget* shown;
    } clicks[] = {{top->child(0), p.packet_tree}, {top, p.waveform_tree}, {top->child(0), p.packet_tree}};
    for (const auto& click : clicks) {
        emit tree->itemClicked(click.item, 0);
        EXPECT_EQ(stack->currentWidget(), click.shown);
    }
}

// Keys move the navigation tree's current item without a click: the editor follows all the same.
TEST_F(page_base, arrow_keys_in_the_navigation_tree_change_the_editor)
{
    fake_page_t& p = page();
    ui_tree_setup_t* tree = p.get_navigation_tree();
    QStackedLayout* stack = p.get_stacked_layout();
    QTreeWidgetItem* top = tree->topLevelItem(0);
    EXPECT_EQ(tree->currentItem(), top);
    const struct {
        Qt::Key key;
        QTreeWidgetItem* current;
        QWidget* shown;
    } keys[] = {{Qt::Key_Down, top->child(0), p.packet_tree},
                {Qt::Key_Up, top, p.waveform_tree},
                {Qt::Key_End, top->child(0), p.packet_tree},
                {Qt::Key_Home, top, p.waveform_tree}};
    for (const auto& press : keys) {
        QTest::keyClick(tree, press.key);
        EXPECT_EQ(tree->currentItem(), press.current);
        EXPECT_EQ(stack->currentWidget(), press.shown);
    }
}

TEST_F(page_base, one_job_at_a_time_with_the_ui_held_until_the_results_show)
{
    fake_page_t& p = page();
    own_cfg_t* config = p.cfg(); // get_cfg waits for a running job, so it is taken before
    config->points = 1000;
    const int generations = counters().generations;
    const int presets = counters().presets;
    p.resize(1000, 700);
    p.grab(); // the curves' paths are built
    const QPainterPath drawn = p.get_iq_view()->get_i_curve()->get_path();
    ASSERT_FALSE(drawn.isEmpty());
    gate_.close();
    const int entered = gate_.entered();
    p.get_update_action()->trigger();
    ASSERT_TRUE(gate_.wait_entered(entered + 1));
    EXPECT_NE(config->generation_thread.load(), QThread::currentThread());
    p.get_update_action()->trigger(); // a second Update while the job runs does nothing
    action(p, "Preset")->trigger();   // nor does anything else that would touch the configuration
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.is_job_running());
    EXPECT_FALSE(p.get_tool_bar()->isEnabled());
    EXPECT_FALSE(p.get_setup_panel()->isEnabled());
    // The previews let go of their samples while new ones are prepared; their picture stays.
    EXPECT_EQ(shown_points(p), 0);
    EXPECT_TRUE(p.get_iq_view()->get_i_curve()->get_path() == drawn);

    gate_.open();
    QThreadPool::globalInstance()->waitForDone(); // the worker is done, its results still queued
    EXPECT_FALSE(p.get_tool_bar()->isEnabled());
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(counters().generations, generations + 1);
    EXPECT_EQ(shown_points(p), 1000);
    EXPECT_TRUE(p.get_tool_bar()->isEnabled());
    EXPECT_TRUE(p.get_setup_panel()->isEnabled());
    EXPECT_EQ(counters().presets, presets);
}

// A loan (the window's project save) taken while a job's results are still queued keeps the page
// held, and the focus goes back to the field edited before the job once both are over.
TEST_F(page_base, a_loan_over_a_job_keeps_the_page_held_and_the_focus_kept_at_its_start)
{
    fake_page_t& p = page();
    p.show();
    QApplication::setActiveWindow(&p);
    QWidget* field = p.waveform_tree->field->line_edit;
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    ASSERT_TRUE(start_held_update(p, gate_));
    EXPECT_NE(QApplication::focusWidget(), field);
    gate_.open();
    QThreadPool::globalInstance()->waitForDone(); // the job's results are still queued
    const ui_page_base_t::cfg_loan_t loan = p.lend_cfg();
    ASSERT_TRUE(loan.take);
    QCoreApplication::processEvents(); // the job's results show; the loan still holds the page
    EXPECT_TRUE(p.is_job_running());
    EXPECT_FALSE(p.get_tool_bar()->isEnabled());
    EXPECT_EQ(loan.take(), p.cfg()); // the results are in: nothing left to wait for
    loan.release();
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.is_job_running());
    EXPECT_TRUE(p.get_tool_bar()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(page_base, change_callbacks_pulse_in_the_gui_thread_and_update_stops_at_once)
{
    fake_page_t& p = page();
    QThread* pulse_thread = nullptr;
    QObject::connect(p.get_blink()->get_animation(), &QAbstractAnimation::stateChanged, &p,
                     [&](QAbstractAnimation::State state) {
                         if (state == QAbstractAnimation::Running)
                             pulse_thread = QThread::currentThread();
                     }, Qt::DirectConnection);

    // An edit in the GUI thread: the configuration reports, the button pulses.
    p.cfg()->callback(true);
    EXPECT_TRUE(pulsing(p));
    p.get_blink()->get_animation()->setCurrentTime(250);
    EXPECT_LT(update_opacity(p), 0.9);

    // Update stops it at once, before the job ends, fully opaque.
    gate_.close();
    p.get_update_action()->trigger();
    EXPECT_FALSE(pulsing(p));
    EXPECT_EQ(update_opacity(p), 1.0);
    gate_.open();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_FALSE(pulsing(p));

    // A report from the worker is carried to the GUI thread.
    pulse_thread = nullptr;
    p.cfg()->notify_while_generating = true;
    p.get_update_action()->trigger();
    ASSERT_TRUE(wait_for_results(p));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pulsing(p));
    EXPECT_EQ(pulse_thread, QThread::currentThread());

    // A failed generation shows what it left and pulses again: the preview is not current.
    p.cfg()->notify_while_generating = false;
    p.get_update_action()->trigger();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_FALSE(pulsing(p));
    p.cfg()->succeed = false;
    p.get_update_action()->trigger();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(shown_points(p), 0);
    EXPECT_TRUE(pulsing(p));

    // Preset re-reads every tree, shows the default waveform and stops the pulse.
    p.cfg()->succeed = true;
    p.cfg()->name = "Edited";
    action(p, "Preset")->trigger();
    EXPECT_EQ(p.waveform_tree->shown(), "Default");
    EXPECT_EQ(p.packet_tree->shown(), "Default");
    EXPECT_FALSE(pulsing(p));
    EXPECT_EQ(shown_points(p), 400);
}

// Save by suffix: ".ARB" in any case writes the waveform file, anything else a state file of
// this configuration alone at tab 0; paths are absolute.
TEST_F(page_base, save_chooses_the_file_kind_by_suffix)
{
    brimvale_test::temp_dir_t dir;
    fake_page_t& p = page();
    p.cfg()->name = "Saved & <named>";
    p.cfg()->cycles = 3;
    // A name without suffix takes the chosen filter's (the first filter's when none is chosen).
    const struct {
        QString answer;
        bool arb;
        QString selected;
        QString written;
    } cases[] = {{"wave.ARB", true, "", "wave.ARB"},
                 {"wave.arb", true, "", "wave.arb"},
                 {"wave.aRb", true, "", "wave.aRb"},
                 {"page.state", false, "", "page.state"},
                 {"page", false, "", "page.state"},
                 {"page.arb.state", false, "", "page.arb.state"},
                 {"noext_arb", true, "Waveform Files (*.ARB)", "noext_arb.ARB"},
                 {"noext_state", false, "App State Files (*.state)", "noext_state.state"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const QString path = QString::fromStdString(dir.file(c.written.toStdString()));
        brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(dir.file(c.answer.toStdString())));
        dialog.selected_filter = c.selected;
        brimvale_test::message_box_recorder_t boxes;
        p.cfg()->arb_paths.clear();
        action(p, "Save")->trigger();
        ASSERT_TRUE(wait_for_results(p));
        ASSERT_EQ(dialog.requests.size(), 1);
        EXPECT_EQ(dialog.requests[0].caption, "Save");
        EXPECT_EQ(dialog.requests[0].filter, "App State Files (*.state);;Waveform Files (*.ARB)");
        EXPECT_TRUE(boxes.records.isEmpty());
        if (c.arb) {
            EXPECT_EQ(p.cfg()->arb_paths, std::vector<std::string>({path.toLocal8Bit().toStdString()}));
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        EXPECT_TRUE(p.cfg()->arb_paths.empty());
        dsq::protocol_state_file_t read;
        read.file_name = path.toLocal8Bit().toStdString();
        ASSERT_TRUE(read.load_state_file(create_fake_config));
        ASSERT_EQ(read.cfg_list.size(), 1u);
        EXPECT_EQ(read.current_tab_index, 0u);
        auto* stored = dynamic_cast<own_cfg_t*>(read.cfg_list[0]);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->name, "Saved & <named>");
        EXPECT_EQ(stored->cycles, 3);
        read.clear_cfg_list();
    }

    // A relative answer is made absolute first.
    brimvale_test::file_dialog_stub_t relative("relative.ARB");
    p.cfg()->arb_paths.clear();
    action(p, "Save")->trigger();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(p.cfg()->arb_paths,
              std::vector<std::string>({QDir::current().absoluteFilePath("relative.ARB").toLocal8Bit().toStdString()}));

    // A cancelled dialog does nothing.
    brimvale_test::file_dialog_stub_t cancelled;
    p.cfg()->arb_paths.clear();
    action(p, "Save")->trigger();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_TRUE(p.cfg()->arb_paths.empty());
}

TEST_F(page_base, a_failed_save_says_so)
{
    brimvale_test::temp_dir_t dir;
    fake_page_t& p = page();
    p.cfg()->arb_result = false;
    const QString missing_folder = QString::fromStdString(dir.file("missing")) + "/page.state";
    const QString arb = QString::fromStdString(dir.file("wave.ARB"));
    for (const QString& path : {missing_folder, arb}) {
        SCOPED_TRACE(path.toStdString());
        brimvale_test::file_dialog_stub_t dialog(path);
        brimvale_test::message_box_recorder_t boxes;
        testing::internal::CaptureStderr();
        action(p, "Save")->trigger();
        ASSERT_TRUE(wait_for_results(p));
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_EQ(boxes.records[0].text, "Cannot save the file '" + path + "'.");
        EXPECT_FALSE(QFile::exists(path));
    }
}

// A waveform save before any waveform was generated writes nothing and says what to do; a state
// save still works.
TEST_F(page_base, a_waveform_save_without_a_waveform_says_so)
{
    brimvale_test::temp_dir_t dir;
    fake_page_t& p = page();
    p.cfg()->succeed = false;
    {
        brimvale_test::message_box_recorder_t ignored;
        p.get_update_action()->trigger();
        ASSERT_TRUE(wait_for_results(p));
    }
    const QString arb = QString::fromStdString(dir.file("wave.ARB"));
    brimvale_test::file_dialog_stub_t dialog(arb);
    brimvale_test::message_box_recorder_t boxes;
    action(p, "Save")->trigger();
    ASSERT_TRUE(wait_for_results(p));
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].title, "Error");
    EXPECT_EQ(boxes.records[0].text, "There is no waveform to save. Please update the waveform first.");
    EXPECT_TRUE(p.cfg()->arb_paths.empty());

    dialog.answer = QString::fromStdString(dir.file("page.state"));
    action(p, "Save")->trigger();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(boxes.records.size(), 1);
    EXPECT_TRUE(QFile::exists(dialog.answer));

    // The next successful generation makes it savable again.
    p.cfg()->succeed = true;
    p.get_update_action()->trigger();
    ASSERT_TRUE(wait_for_results(p));
    dialog.answer = arb;
    action(p, "Save")->trigger();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(p.cfg()->arb_paths.size(), 1u);
}

// Recall adopts the file's first configuration when it is the page's own; everything else the
// file held is destroyed and the page stays as it was.
TEST_F(page_base, recall_adopts_only_an_own_first_configuration)
{
    brimvale_test::temp_dir_t dir;
    const struct {
        const char* name;
        std::vector<int> codes; // the file's configurations, in order
        bool adopted;
    } cases[] = {{"own", {fake_cfg_t::k_code}, true},
                 {"foreign", {foreign_cfg_t::k_code}, false},
                 {"own then own", {fake_cfg_t::k_code, fake_cfg_t::k_code}, true},
                 {"foreign then own", {foreign_cfg_t::k_code, fake_cfg_t::k_code}, false},
                 {"empty", {}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".state");
        {
            std::vector<std::unique_ptr<dsq::cfg_protocol_base_t>> stored;
            dsq::protocol_state_file_t write;
            write.file_name = path;
            for (int code : c.codes) {
                stored.push_back(create_fake_config(code));
                static_cast<fake_cfg_t&>(*stored.back()).name = std::string("Recalled ") + c.name;
                write.cfg_list.push_back(stored.back().get());
            }
            ASSERT_TRUE(write.save_state_file());
        }
        page_.reset();
        QThreadPool::globalInstance()->waitForDone(); // the page freed its configuration beside
        fake_page_t& p = page();
        own_cfg_t* before = p.cfg();
        p.cfg()->callback(true); // stale preview
        const int live = counters().live;
        const int tree_updates = p.waveform_tree->set_cfg_calls;
        const int generated = counters().generations;

        brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(path));
        brimvale_test::message_box_recorder_t boxes;
        testing::internal::CaptureStderr();
        action(p, "Recall")->trigger();
        // The file is read as the page's job; an adopted configuration then generates as the next.
        EXPECT_TRUE(p.is_job_running());
        EXPECT_TRUE(boxes.records.isEmpty()) << "nothing said before the reading ends";
        ASSERT_TRUE(wait_for_results(p));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(counters().generations - generated, c.adopted ? 1 : 0);
        if (c.adopted) {
            EXPECT_TRUE(boxes.records.isEmpty());
        } else {
            ASSERT_EQ(boxes.records.size(), 1);
            EXPECT_EQ(boxes.records[0].title, "Error");
            EXPECT_EQ(boxes.records[0].text,
                      "Cannot recall '" + QString::fromStdString(path) + "': it holds no configuration of this page.");
        }
        ASSERT_EQ(dialog.requests.size(), 1);
        EXPECT_EQ(dialog.requests[0].caption, "Recall");
        EXPECT_EQ(dialog.requests[0].filter, "App State Files (*.state)");
        QThreadPool::globalInstance()->waitForDone(); // the replaced one is freed beside
        EXPECT_EQ(counters().live, live); // one adopted and one destroyed, or none kept
        if (c.adopted) {
            EXPECT_NE(p.cfg(), before);
            EXPECT_EQ(p.cfg()->name, std::string("Recalled ") + c.name);
            EXPECT_EQ(p.waveform_tree->set_cfg_calls, tree_updates + 1);
            EXPECT_EQ(p.packet_tree->cfg, p.cfg());
            EXPECT_EQ(p.waveform_tree->shown(), QString("Recalled ") + c.name);
            EXPECT_FALSE(pulsing(p));
            p.cfg()->callback(true); // the change callback moved to the new configuration
            EXPECT_TRUE(pulsing(p));
        } else {
            EXPECT_EQ(p.cfg(), before);
            EXPECT_EQ(p.waveform_tree->set_cfg_calls, tree_updates);
            EXPECT_TRUE(pulsing(p));
        }
    }

    // A file that is missing or not a state file: one box with the reader's reason, the page stays.
    const std::string garbage = dir.file("garbage.state");
    {
        std::ofstream out(garbage);
        out << "not an archive";
    }
    const struct {
        std::string path;
        const char* reason;
    } failures[] = {{dir.file("missing.state"), "the file does not exist"}, {garbage, "it is not a state file"}};
    for (const auto& f : failures) {
        fake_page_t& p = page();
        own_cfg_t* before = p.cfg();
        brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(f.path));
        brimvale_test::message_box_recorder_t boxes;
        testing::internal::CaptureStderr();
        action(p, "Recall")->trigger();
        ASSERT_TRUE(wait_for_results(p));
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(boxes.records.size(), 1) << f.path;
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_EQ(boxes.records[0].text, "Cannot recall '" + QString::fromStdString(f.path) + "': " + f.reason + ".");
        EXPECT_EQ(p.cfg(), before);
    }

    // set_cfg with another class destroys it and keeps the page.
    fake_page_t& p = page();
    own_cfg_t* before = p.cfg();
    const int destroyed = counters().destroyed;
    p.set_cfg(std::make_unique<foreign_cfg_t>());
    EXPECT_EQ(p.cfg(), before);
    EXPECT_EQ(counters().destroyed, destroyed + 1);
}

using page_download = gated_page_test_t<brimvale_test::instrument_registry_test_t>;

TEST_F(page_download, current_setting_from_the_toolbar_reaches_the_instrument)
{
    registry().add_lan_resource("localhost");
    page().cfg()->name = "from the page";
    QStringList results;
    QObject::connect(&page(), &ui_page_base_t::sig_download_data_callback, &page(),
                     [&](const QString& name, bool ok) { results << name + (ok ? "=1" : "=0"); });
    const std::size_t stored_before = instrument_->stored_files().size();
    brimvale_test::modal_dialog_handler_t handler([this](QWidget* widget) {
        auto* dialog = qobject_cast<ui_dialog_download_waveform_data_t*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &page());
        ASSERT_EQ(dialog->get_dev_list()->get_dev_items().size(), 1);
        ui_dev_item_t* row = dialog->get_dev_list()->get_dev_items()[0];
        QTest::mouseDClick(row, Qt::LeftButton); // connects and asks the identity, beside the window
        EXPECT_TRUE(brimvale_test::wait_for_connect(*dialog));
        row->findChild<ui_check_box_t*>()->click();
        EXPECT_TRUE(dialog->get_current_setting_button()->isChecked());
        dialog->get_download_button()->click();
        EXPECT_TRUE(dialog->is_downloading()); // the page sends as its job
        EXPECT_FALSE(dialog->get_download_button()->isEnabled());
        EXPECT_TRUE(brimvale_test::wait_for_downloads(*dialog));
        dialog->reject();
    });
    action(page(), "Download")->trigger();
    EXPECT_TRUE(handler.done());
    EXPECT_EQ(results, QStringList({QString(k_localhost) + "=1"}));
    ASSERT_EQ(instrument_->stored_files().size(), stored_before + 1);
    EXPECT_EQ(instrument_->stored_message(stored_before), "IQDA waveform from the page");
    EXPECT_TRUE(page().findChildren<ui_dialog_download_waveform_data_t*>().isEmpty()); // gone after exec
}

// Save and Download write from the page's job, so the GUI thread's processor time per save or
// download does not grow with the waveform (before, the ".ARB" writer and the download stream ran
// in it). Ten million samples (160 MB, with a 40 MB stream) keep the test within a few hundred MB.
TEST_F(page_download, saves_and_downloads_leave_the_gui_thread_free)
{
    brimvale_test::temp_dir_t dir;
    registry().add_lan_resource("localhost");
    ASSERT_TRUE(registry().connect_resource(k_localhost));
    own_cfg_t* cfg = page().cfg();
    cfg->held_header = dsq::get_arb_file_header("held", fake_cfg_t::k_code);
    const QString arb = QString::fromStdString(dir.file("held.ARB"));
    brimvale_test::file_dialog_stub_t dialog(arb);
    QStringList results;
    QObject::connect(&page(), &ui_page_base_t::sig_download_data_callback, &page(),
                     [&](const QString& name, bool ok) { results << name + (ok ? "=1" : "=0"); });
    qint64 large_file = 0;
    const auto measure = [&](std::size_t points, bool save) {
        cfg->held_iq.assign(points, std::complex<double>(0.5, -0.25));
        const double ms = least_gui_cpu_ms(page(), [&] {
            if (save)
                action(page(), "Save")->trigger();
            else
                page().download_waveform_to_instrument(k_localhost);
        });
        large_file = QFileInfo(arb).size();
        for (const std::string& stored : instrument_->stored_files())
            std::remove(stored.c_str());
        cfg->held_iq = dsq::lib_iq_data_arr_t();
        return ms;
    };
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "download");
        results.clear();
        const double small = measure(20'000, save);
        const double large = measure(10'000'000, save);
        EXPECT_LT(large - small, 25.0) << "ms of the GUI thread's processor time more at 1e7 samples";
        if (save)
            EXPECT_GT(large_file, qint64(10'000'000) * 4);
        else
            EXPECT_EQ(results.filter(QString(k_localhost) + "=1").size(), 6) << results.join(' ').toStdString();
    }
}

// A download whose instrument stopped says why in words that fit (it refused the connection, the
// address was right), whole in the row's tooltip, and in one box over the main window.
TEST_F(page_download, a_failed_download_shows_its_reason_whole_and_in_a_box)
{
    registry().add_lan_resource("localhost");
    ASSERT_TRUE(registry().connect_resource(k_localhost));
    instrument_->stop();
    brimvale_test::message_box_recorder_t boxes;
    const QString& refused = brimvale_test::k_refused_connection;
    brimvale_test::modal_dialog_handler_t handler([&](QWidget* widget) {
        auto* dialog = qobject_cast<ui_dialog_download_waveform_data_t*>(widget);
        ASSERT_NE(dialog, nullptr);
        ui_dev_item_t* row = check_first_row(*dialog);
        ASSERT_NE(row, nullptr);
        dialog->get_download_button()->click();
        EXPECT_TRUE(brimvale_test::wait_for_downloads(*dialog));
        const QList<ui_label_t*> labels = row->findChildren<ui_label_t*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(labels.size(), 3);
        EXPECT_EQ(labels[2]->get_full_text(), ui_dev_item_t::failure_text(refused));
        EXPECT_EQ(labels[2]->toolTip(), refused);
        EXPECT_EQ(labels[1]->get_full_text(), ui_dev_item_t::status_text(ui_device_model_t::status_failed));
        dialog->reject();
    });
    action(page(), "Download")->trigger();
    EXPECT_TRUE(handler.done());
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].title, "Error");
    EXPECT_EQ(boxes.records[0].text, "The waveform was not downloaded.\n\n" + QString(k_localhost) + ": " + refused);
}

// With BRIMVALE_SCREENSHOTS=1: the dialog while the page's download runs (the row downloading,
// Download and the list held) and the box of a download that failed.
TEST_F(page_download, screenshot_of_a_download_running_and_of_its_failure_box)
{
    registry().add_lan_resource("localhost");
    ASSERT_TRUE(registry().connect_resource(k_localhost));
    QStringList texts;
    const message_box_hook_t previous = set_message_box_hook([&](const message_box_request_t& request) {
        QMessageBox box(request.icon, request.title, request.text, request.buttons, find_main_window());
        box.show();
        QCoreApplication::processEvents();
        brimvale_test::save_screenshot(&box, "download_failed_box");
        texts << request.text;
        return QMessageBox::Ok;
    });
    brimvale_test::modal_dialog_handler_t handler([&](QWidget* widget) {
        auto* dialog = qobject_cast<ui_dialog_download_waveform_data_t*>(widget);
        ASSERT_NE(dialog, nullptr);
        ui_dev_item_t* row = check_first_row(*dialog);
        ASSERT_NE(row, nullptr);
        gate_.close();
        const int entered = gate_.entered();
        dialog->get_download_button()->click();
        // The page's job starts once the connect beside the window has come back.
        EXPECT_TRUE(brimvale_test::wait_until([&] { return gate_.entered() > entered; }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog->get_download_button()->isEnabled());
        EXPECT_FALSE(dialog->get_dev_list()->isEnabled());
        // "Add New..." is held too, and looks it: grey, not the link blue of a live one.
        ui_push_button_t* add_new = dialog->get_add_new_button();
        EXPECT_FALSE(add_new->isEnabled());
        const QColor text = add_new->palette().color(QPalette::Disabled, QPalette::ButtonText);
        EXPECT_EQ(text.red(), text.blue()) << text.name().toStdString();
        const QList<ui_label_t*> labels = row->findChildren<ui_label_t*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(labels.value(1)->get_full_text(), ui_dev_item_t::status_text(ui_device_model_t::status_downloading));
        brimvale_test::save_screenshot(dialog, "download_running");
        gate_.open();
        EXPECT_TRUE(brimvale_test::wait_for_downloads(*dialog));
        instrument_->stop(); // the next one fails: refused
        dialog->get_download_button()->click();
        EXPECT_TRUE(brimvale_test::wait_for_downloads(*dialog));
        brimvale_test::save_screenshot(dialog, "download_failed_row");
        dialog->reject();
    });
    action(page(), "Download")->trigger();
    EXPECT_TRUE(handler.done());
    set_message_box_hook(previous);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains("refused the connection")) << texts[0].toStdString();
}

// A save runs as the page's one job: Save and the setup are held, the cursor is busy, a second
// Save starts nothing, and the file is there once the job has ended.
TEST_F(page_base, a_save_runs_as_the_pages_one_job)
{
    brimvale_test::temp_dir_t dir;
    fake_page_t& p = page();
    own_cfg_t* cfg = p.cfg();
    for (const char* name : {"page.state", "wave.ARB"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromStdString(dir.file(name));
        const bool arb = QString(name).endsWith("ARB");
        cfg->arb_paths.clear();
        brimvale_test::file_dialog_stub_t dialog(path);
        brimvale_test::message_box_recorder_t boxes;
        gate_.close();
        const int entered = gate_.entered();
        action(p, "Save")->trigger();
        ASSERT_TRUE(gate_.wait_entered(entered + 1));
        EXPECT_TRUE(p.is_job_running());
        EXPECT_NE(cfg->save_thread.load(), QThread::currentThread());
        EXPECT_FALSE(p.get_tool_bar()->isEnabled());
        EXPECT_EQ(p.cursor().shape(), Qt::BusyCursor);
        action(p, "Save")->trigger(); // a second click meanwhile
        EXPECT_EQ(dialog.requests.size(), 1);
        gate_.open();
        ASSERT_TRUE(wait_for_results(p));
        EXPECT_EQ(gate_.entered(), entered + 1) << "one save";
        EXPECT_TRUE(p.get_tool_bar()->isEnabled());
        EXPECT_NE(p.cursor().shape(), Qt::BusyCursor);
        EXPECT_TRUE(boxes.records.isEmpty());
        EXPECT_EQ(cfg->arb_paths.size(), arb ? 1u : 0u);
        EXPECT_EQ(QFile::exists(path), !arb); // the fake writes no ".ARB"
    }
}

TEST_F(page_base, screenshot_of_the_page_with_its_previews)
{
    fake_page_t& p = page();
    p.cfg()->points = 2000;
    p.cfg()->cycles = 3;
    p.get_update_action()->trigger();
    ASSERT_TRUE(wait_for_results(p));
    p.resize(1100, 720);
    p.show();
    QCoreApplication::processEvents();
    brimvale_test::save_screenshot(&p, "page_base");
    p.get_wave_widget()->get_tab_widget()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    brimvale_test::save_screenshot(&p, "page_base_spectrum");
    EXPECT_GT(shown_points(p), 0);
}

} // namespace

TEST_F(page_base, an_adopted_configuration_generates_as_a_job_and_then_takes_the_callback)
{
    fake_page_t& p = page();
    gate_.close();
    const int entered = gate_.entered();
    auto fresh = std::make_unique<own_cfg_t>();
    own_cfg_t* adopted = fresh.get();
    adopted->points = 900;
    p.set_cfg(std::move(fresh));
    ASSERT_TRUE(gate_.wait_entered(entered + 1));
    EXPECT_TRUE(p.is_job_running());
    EXPECT_FALSE(p.get_tool_bar()->isEnabled());
    EXPECT_NE(adopted->generation_thread.load(), QThread::currentThread());
    EXPECT_FALSE(bool(adopted->callback)); // not while the worker holds the configuration
    gate_.open();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(shown_points(p), 900);
    EXPECT_FALSE(pulsing(p));
    ASSERT_TRUE(bool(adopted->callback));
    adopted->callback(true);
    EXPECT_TRUE(pulsing(p));
}

// The GUI thread only takes the prepared previews over: its processor time per Update does not
// grow with the waveform (before, it computed the spectrum and split the samples: ~250 ms more at
// two million samples), and it goes on with its events while the job runs: held on its gate for
// seconds, the job shows in no gap of the GUI thread. Processor time is what the GUI thread spends
// itself, whatever the load.
TEST_F(page_base, the_gui_thread_stays_free_while_a_large_waveform_is_prepared)
{
    fake_page_t& p = page();
    p.resize(1000, 700);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // A fast tone, so both sizes draw a full swing in every pixel column: painting costs alike.
    p.cfg()->cycles = 200;
    const auto update_cpu_ms = [&](int points) {
        p.cfg()->points = points;
        const double ms = least_gui_cpu_ms(p, [&] { p.get_update_action()->trigger(); });
        EXPECT_EQ(shown_points(p), points);
        return ms;
    };
    const double small = update_cpu_ms(20'000);
    const double large = update_cpu_ms(2'000'000);
    EXPECT_LT(large - small, 25.0) << "ms of the GUI thread's processor time more at 2e6 samples";

    gate_.close();
    const int entered = gate_.entered();
    qint64 gap = 0;
    {
        gate_opener_t opener(gate_, k_job_hold); // frees a GUI thread that waits: it shows the whole hold then
        heartbeat_t heartbeat;
        p.get_update_action()->trigger();
        ASSERT_TRUE(gate_.wait_entered(entered + 1)) << "Update generated without a job";
        QCoreApplication::processEvents();
        gap = heartbeat.longest_gap_ms();
    }
    EXPECT_LT(gap, k_gap_far_below_hold_ms) << "ms the GUI thread stopped for the job";
    ASSERT_TRUE(sleep_until_results(p, 60000));
    EXPECT_EQ(shown_points(p), 2'000'000);
}

// Closing a page during its job hides it at once; the job's results never reach it.
TEST_F(page_base, a_page_closed_during_a_job_hides_at_once_and_takes_no_results)
{
    auto* p = new fake_page_t();
    QPointer<fake_page_t> alive(p);
    p->show();
    p->cfg()->points = 1000;
    gate_.close();
    const int entered = gate_.entered();
    p->get_update_action()->trigger();
    ASSERT_TRUE(gate_.wait_entered(entered + 1));
    p->close();
    EXPECT_FALSE(p->isVisible());
    gate_.open();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(p, QEvent::MetaCall); // the job's results, not the delete
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(shown_points(*p), 0); // the job's 1000 points never arrived
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

namespace {

// A page whose configuration generates in a step of its own before generate_iq_data hands the
// samples over, says why a generation failed, and nests its navigation two deep.
class staged_page_t : public ui_page_base_t {
public:
    staged_page_t()
    {
        auto config = std::make_unique<own_cfg_t>();
        trees = {new fake_tree_t("A", "a", config.get()), new fake_tree_t("B", "b", config.get()),
                 new fake_tree_t("C", "c", config.get())};
        cfg_access_t access = cfg_access_of<own_cfg_t>();
        access.generate = [this](dsq::cfg_protocol_base_t& cfg) {
            step_thread = QThread::currentThread();
            ++steps;
            return static_cast<own_cfg_t&>(cfg).succeed && step_succeeds;
        };
        access.failure_text = [this](dsq::cfg_protocol_base_t&) { return failure; };
        page_layout_t layout;
        layout.navigation_children = QStringList{"Middle", "Deep"};
        layout.navigation_parents = {0, 1};
        build_page(std::move(config), access,
                   {setup_entry<own_cfg_t>(trees[0]), setup_entry<own_cfg_t>(trees[1]),
                    setup_entry<own_cfg_t>(trees[2])},
                   layout);
    }

    std::vector<fake_tree_t*> trees;
    std::atomic<QThread*> step_thread{nullptr};
    std::atomic<int> steps{0};
    std::atomic<bool> step_succeeds{true};
    QString failure = "The waveform could not be generated: broken";
};

} // namespace

TEST_F(page_base, a_generation_step_runs_before_the_samples_on_the_same_thread)
{
    staged_page_t p;
    EXPECT_EQ(p.steps, 1);
    EXPECT_EQ(p.step_thread.load(), QThread::currentThread());
    EXPECT_EQ(shown_points(p), 400);
    p.get_update_action()->trigger();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(p.steps, 2);
    EXPECT_NE(p.step_thread.load(), QThread::currentThread());
    EXPECT_EQ(shown_points(p), 400);
}

TEST_F(page_base, a_failed_step_clears_the_previews_pulses_and_shows_its_reason)
{
    staged_page_t p;
    brimvale_test::message_box_recorder_t boxes;
    p.step_succeeds = false; // generate_iq_data still has samples: the step's result rules
    p.get_update_action()->trigger();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(shown_points(p), 0);
    EXPECT_TRUE(pulsing(p));
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].title, "Error");
    EXPECT_EQ(boxes.records[0].text, "The waveform could not be generated: broken");
    EXPECT_EQ(boxes.records[0].icon, QMessageBox::Warning);

    // Without a text, a failure shows no box; a success none either.
    p.failure.clear();
    p.get_update_action()->trigger();
    ASSERT_TRUE(wait_for_results(p));
    p.step_succeeds = true;
    p.get_update_action()->trigger();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(shown_points(p), 400);
}

TEST_F(page_base, navigation_nests_children_under_earlier_ones)
{
    staged_page_t p;
    QTreeWidgetItem* top = p.get_navigation_tree()->topLevelItem(0);
    ASSERT_EQ(top->childCount(), 1);
    QTreeWidgetItem* middle = top->child(0);
    ASSERT_EQ(middle->childCount(), 1);
    QTreeWidgetItem* deep = middle->child(0);
    EXPECT_EQ(middle->text(0), "Middle");
    EXPECT_EQ(deep->text(0), "Deep");
    EXPECT_TRUE(top->isExpanded());
    EXPECT_TRUE(middle->isExpanded());
    const struct {
        QTreeWidgetItem* item;
        QWidget* shown;
    } clicks[] = {{deep, p.trees[2]}, {middle, p.trees[1]}, {top, p.trees[0]}};
    for (const auto& click : clicks) {
        emit p.get_navigation_tree()->itemClicked(click.item, 0);
        EXPECT_EQ(p.get_stacked_layout()->currentWidget(), click.shown);
    }
}
