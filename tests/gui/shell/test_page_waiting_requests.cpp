// Save, Recall and Download asked for while the page's job runs or finishes: they wait for it and
// then run, in order, and never report a file or instrument fault that is not one.
#include "gui_stall_test_support.h"
#include "gui_test_support.h"
#include "instrument_test_support.h"
#include "page_test_support.h"
#include "page_view_test_support.h"

#include "files_io/arb_file_writer.h"
#include "files_io/protocol_state_file.h"
#include "gui/widgets/gui_helpers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QAction>

#include <string>

using namespace page_test;
using namespace page_view_test;

namespace {

// Answers the page's file dialog after starting a generation held on the gate: an edit just
// before Save or Recall starts a job while the dialog is open.
class dialog_starting_a_job_t {
public:
    dialog_starting_a_job_t(ui_page_base_t& page, gate_t& gate, const QString& answer)
    {
        previous_ = set_file_dialog_hook([this, &page, &gate, answer](file_dialog_request_t&) {
            job_held = start_held_update(page, gate);
            return answer;
        });
    }
    ~dialog_starting_a_job_t() { set_file_dialog_hook(previous_); }
    dialog_starting_a_job_t(const dialog_starting_a_job_t&) = delete;
    dialog_starting_a_job_t& operator=(const dialog_starting_a_job_t&) = delete;

    bool job_held = false;

private:
    file_dialog_hook_t previous_;
};

// The name stored in a ".state" file of one fake configuration; empty when it does not read.
std::string stored_name(const QString& path)
{
    dsq::protocol_state_file_t read;
    read.file_name = QFile::encodeName(path).toStdString();
    if (!read.load_state_file(create_fake_config) || read.cfg_list.size() != 1)
        return {};
    const auto* stored = dynamic_cast<own_cfg_t*>(read.cfg_list[0]);
    const std::string name = stored ? stored->name : std::string();
    read.clear_cfg_list();
    return name;
}

using page_requests = gated_page_test_t<>;

} // namespace

// Save whose generation started while its dialog was open: the page stays held, no box, the
// file is written once the generation is over, from the configuration as the generation left it.
TEST_F(page_requests, a_save_chosen_while_a_job_starts_waits_for_it_and_then_writes)
{
    brimvale_test::temp_dir_t dir;
    fake_page_t& p = page();
    own_cfg_t* cfg = p.cfg(); // get_cfg waits for a running job, so it is taken before
    cfg->held_header = dsq::get_arb_file_header("held", fake_cfg_t::k_code);
    cfg->held_iq.assign(100, std::complex<double>(0.5, -0.25));
    for (const char* name : {"page.state", "wave.ARB"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromStdString(dir.file(name));
        cfg->name_after_job = std::string("generated before ") + name;
        brimvale_test::message_box_recorder_t boxes;
        {
            dialog_starting_a_job_t dialog(p, gate_, path);
            action(p, "Save")->trigger();
            ASSERT_TRUE(dialog.job_held);
        }
        const int entered = gate_.entered();
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.is_job_running());
        EXPECT_FALSE(p.get_tool_bar()->isEnabled());
        EXPECT_FALSE(QFile::exists(path)) << "the save waits for the generation";
        EXPECT_TRUE(boxes.records.isEmpty());
        gate_.open();
        ASSERT_TRUE(wait_for_results(p));
        EXPECT_EQ(gate_.entered(), entered + 1) << "the save ran after the generation";
        EXPECT_TRUE(boxes.records.isEmpty());
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_TRUE(p.get_tool_bar()->isEnabled());
        if (QFileInfo(path).suffix() == "state")
            EXPECT_EQ(stored_name(path), cfg->name_after_job);
        else
            EXPECT_EQ(cfg->arb_paths.back(), QFile::encodeName(path).toStdString());
    }
}

// Recall whose generation started while its dialog was open: the GUI thread does not wait for
// the generation; the recalled configuration is adopted once it is over.
TEST_F(page_requests, a_recall_chosen_while_a_job_starts_waits_for_it_beside_the_gui_thread)
{
    brimvale_test::temp_dir_t dir;
    const QString path = QString::fromStdString(dir.file("recalled.state"));
    {
        fake_page_t source;
        source.cfg()->name = "Recalled";
        ASSERT_TRUE(source.save_state_to_file(path));
    }
    fake_page_t& p = page();
    own_cfg_t* before = p.cfg();
    brimvale_test::message_box_recorder_t boxes;
    heartbeat_t heartbeat;
    {
        gate_opener_t opener(gate_, k_job_hold); // frees a GUI thread that waits: it shows the whole hold then
        dialog_starting_a_job_t dialog(p, gate_, path);
        action(p, "Recall")->trigger();
        ASSERT_TRUE(dialog.job_held);
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.is_job_running());
        EXPECT_EQ(p.waveform_tree->cfg, before) << "adopted only after the generation";
        opener.dismiss();
    }
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_far_below_hold_ms) << "ms the GUI thread stopped";
    EXPECT_TRUE(boxes.records.isEmpty());
    EXPECT_NE(p.cfg(), before);
    EXPECT_EQ(p.cfg()->name, "Recalled");
    EXPECT_EQ(p.waveform_tree->shown(), "Recalled");
}

using page_requests_download = gated_page_test_t<brimvale_test::instrument_registry_test_t>;

// The download slot called while a generation runs, and again from inside the first download's
// result (as the dialog does for its second instrument, while that job is finishing): both wait
// and both reach the instrument, after the generation.
TEST_F(page_requests_download, downloads_asked_for_while_a_job_runs_or_finishes_wait_and_all_run)
{
    registry().add_lan_resource("localhost");
    ASSERT_TRUE(registry().connect_resource(k_localhost));
    own_cfg_t* cfg = page().cfg();
    cfg->name_after_job = "after the generation";
    QStringList results;
    QObject::connect(&page(), &ui_page_base_t::sig_download_data_callback, &page(),
                     [&](const QString& name, bool ok) {
                         results << name + (ok ? "=1" : "=0");
                         if (results.size() == 1)
                             page().download_waveform_to_instrument(name);
                     });
    const std::size_t stored_before = instrument_->stored_files().size();
    ASSERT_TRUE(start_held_update(page(), gate_));
    page().download_waveform_to_instrument(k_localhost);
    QCoreApplication::processEvents();
    EXPECT_TRUE(results.isEmpty()) << "the download waits for the generation";
    EXPECT_TRUE(page().is_job_running());
    gate_.open();
    ASSERT_TRUE(brimvale_test::wait_until([&] { return results.size() == 2 && !page().is_job_running(); }));
    EXPECT_EQ(results, QStringList({QString(k_localhost) + "=1", QString(k_localhost) + "=1"}));
    ASSERT_TRUE(instrument_->wait_for_stored(stored_before + 2));
    EXPECT_EQ(instrument_->stored_message(stored_before), "IQDA waveform after the generation");
    EXPECT_EQ(instrument_->stored_message(stored_before + 1), "IQDA waveform after the generation");
}

// A download asked for while the window's project save holds the configuration runs once the
// configuration is given back.
TEST_F(page_requests_download, a_download_asked_for_during_a_loan_runs_after_it)
{
    registry().add_lan_resource("localhost");
    ASSERT_TRUE(registry().connect_resource(k_localhost));
    QStringList results;
    QObject::connect(&page(), &ui_page_base_t::sig_download_data_callback, &page(),
                     [&](const QString& name, bool ok) { results << name + (ok ? "=1" : "=0"); });
    const ui_page_base_t::cfg_loan_t loan = page().lend_cfg();
    page().download_waveform_to_instrument(k_localhost);
    QCoreApplication::processEvents();
    EXPECT_TRUE(results.isEmpty()) << "the download waits for the loan";
    loan.release();
    ASSERT_TRUE(brimvale_test::wait_until([&] { return !results.isEmpty() && !page().is_job_running(); }));
    EXPECT_EQ(results, QStringList({QString(k_localhost) + "=1"}));
}
