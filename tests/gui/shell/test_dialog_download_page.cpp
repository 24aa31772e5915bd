// The download dialog on a real page (its download runs as the page's job): "Current Setting" to
// two instruments one after the other, and a process whose first instrument work was a page's
// download on a worker before any dialog connected from the GUI thread.
#include "instrument_test_support.h"
#include "page_test_support.h"
#include "ui_dialog_download_waveform_data.h"

#include "files_io/arb_file_writer.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_radio_button.h"

#include <gtest/gtest.h>

#include <QtCore/QThreadPool>

#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>

using brimvale_test::double_click;
using brimvale_test::rows;
using brimvale_test::scoped_env_t;
using brimvale_test::tick;
using brimvale_test::view;

namespace {

const QString k_download_ok = ui_dev_item_t::status_text(ui_device_model_t::status_ok);

// A few thousand samples of a page's waveform, sent through the real ".ARB" stream.
void hold_waveform(page_test::own_cfg_t& cfg)
{
    cfg.held_header = dsq::get_arb_file_header("two", page_test::fake_cfg_t::k_code);
    for (int n = 0; n < 3000; ++n)
        cfg.held_iq.emplace_back(0.5 * std::cos(0.01 * n), -0.5 * std::sin(0.01 * n));
}

class dialog_download_page : public brimvale_test::instrument_registry_test_t {
protected:
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        instrument_registry_test_t::TearDown();
    }
};

// Each instrument gets the waveform in turn: the second download starts only once the first
// one's result, emitted from the page's finishing job, has been handled and the page is free.
TEST_F(dialog_download_page, current_setting_reaches_two_instruments_one_after_the_other)
{
    const std::string second_identity = "Brimvale,Second Loopback,0002,1.0";
    // Another address of the loopback network, its portmapper on the port the first one uses.
    brimvale_test::loopback_instrument_t second({"--identity", second_identity, "--bind", "127.0.0.2",
                                                 "--portmapper-port", std::to_string(instrument_->portmapper_port)});
    ASSERT_TRUE(second.ready());
    const QString second_name = "TCPIP0::127.0.0.2::inst0::INSTR";
    registry().add_lan_resource("localhost");
    registry().add_lan_resource("127.0.0.2");
    page_test::fake_page_t page;
    hold_waveform(*page.cfg());
    ui_dialog_download_waveform_data_t dialog(&page);
    const struct {
        QString name;
        QString identity;
    } instruments[] = {{k_localhost, k_identity}, {second_name, QString::fromStdString(second_identity)}};
    ASSERT_EQ(rows(dialog).size(), 2);
    for (const auto& instrument : instruments) {
        double_click(dialog, instrument.name);
        tick(dialog, instrument.name);
    }
    ASSERT_TRUE(dialog.get_current_setting_button()->isChecked());
    ASSERT_TRUE(dialog.get_download_button()->isEnabled());
    brimvale_test::message_box_recorder_t boxes;
    brimvale_test::bridge_log_t log;
    bool chained = false;
    brimvale_test::capture_stdout([&] {
        dialog.get_download_button()->click();
        chained = brimvale_test::wait_for_chain(dialog, log, 2);
    });
    ASSERT_TRUE(chained) << log.events.join(' ').toStdString();

    for (const auto& instrument : instruments) {
        SCOPED_TRACE(instrument.name.toStdString());
        const brimvale_test::row_view_t row = view(brimvale_test::row_of(dialog, instrument.name));
        EXPECT_EQ(row.status, k_download_ok);
        EXPECT_EQ(row.idn, ui_dev_item_t::identity_text(instrument.identity));
    }
    EXPECT_TRUE(boxes.records.isEmpty());
    ASSERT_TRUE(instrument_->wait_for_stored(1));
    ASSERT_TRUE(second.wait_for_stored(1));
    ASSERT_EQ(instrument_->stored_files().size(), 1u);
    ASSERT_EQ(second.stored_files().size(), 1u);
    const std::string first_message = instrument_->stored_message(0);
    EXPECT_EQ(first_message.substr(0, 5), "IQDA ");
    EXPECT_GT(first_message.size(), 3000u * 4);
    EXPECT_TRUE(first_message == second.stored_message(0)) << "the two stores differ";
}

// The instrument registry is a process-wide singleton: this runs in a child process of its own,
// where nothing touched it before the page's download job does, on a worker.
void connect_after_a_page_download_on_a_worker()
{
    static QStringList warnings;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg)
            warnings << text;
    });
    int outcome = 0;
    {
        const std::string identity = "Brimvale,Loopback Instrument,0001,1.0";
        brimvale_test::loopback_instrument_t instrument({"--identity", identity});
        scoped_env_t library("BRIMVALE_VISA_LIBRARY", std::string());
        scoped_env_t portmapper("BRIMVALE_VXI11_PORTMAPPER_PORT", std::to_string(instrument.portmapper_port));
        scoped_env_t nothing_listed("BRIMVALE_VISA_RESOURCES", std::nullopt);
        page_test::fake_page_t page;
        bool answered = false;
        QObject::connect(&page, &ui_page_base_t::sig_download_data_callback, &page, [&] { answered = true; });
        page.download_waveform_to_instrument("LOCALHOST"); // nothing is connected yet: it fails
        if (!instrument.ready() || !brimvale_test::wait_until([&] { return answered; }))
            std::_Exit(2);

        ui_dialog_download_waveform_data_t dialog(&page);
        emit dialog.sig_add_new_tcpip_resource("localhost");
        brimvale_test::message_box_recorder_t boxes;
        double_click(dialog, "LOCALHOST");
        const QString idn = rows(dialog).isEmpty() ? QString() : view(rows(dialog)[0]).idn;
        if (idn != ui_dev_item_t::identity_text(QString::fromStdString(identity)) || !warnings.isEmpty()) {
            std::fprintf(stderr, "row: %s\nQt messages:\n%s\n", qPrintable(idn), qPrintable(warnings.join('\n')));
            outcome = 1;
        }
    }
    std::_Exit(outcome);
}

TEST(dialog_download_fresh_process, connects_after_a_page_download_touched_the_instruments_first_on_a_worker)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(connect_after_a_page_download_on_a_worker(), testing::ExitedWithCode(0), "");
}

} // namespace
