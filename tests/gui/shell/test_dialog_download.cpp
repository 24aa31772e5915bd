// The download dialog against the loopback instrument: rows in key order and reused, the exact
// status and identity lines, connects beside the window and their failure box, the Download rule,
// downloads of the page's waveform and of files to every ticked instrument, a silent instrument,
// refused files, a page that started nothing, Escape while held, the address dialog, and one
// result per download however often the dialog was built. With BRIMVALE_SCREENSHOTS=1 the dialog with two
// instruments, the dialog while it connects and the box of a failed connect are saved.
#include "gui_stall_test_support.h"
#include "gui_test_support.h"
#include "instrument_test_support.h"
#include "ui_dev_item.h"
#include "ui_dev_list_widget.h"
#include "ui_devices_model.h"
#include "ui_dialog_add_new_resource.h"
#include "ui_dialog_download_waveform_data.h"

#include "files_io/visa_comm_facade.h"
#include "files_io/visa_resource.h"
#include "gui/widgets/ui_check_box.h"
#include "gui/widgets/ui_group_box.h"
#include "gui/widgets/ui_label.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_radio_button.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

using brimvale_test::bridge_log_t;
using brimvale_test::double_click;
using brimvale_test::message_box_recorder_t;
using brimvale_test::row_of;
using brimvale_test::row_view_t;
using brimvale_test::rows;
using brimvale_test::scoped_env_t;
using brimvale_test::tick;
using brimvale_test::view;

// A page as the dialog sees it: the slot that downloads the current waveform and the signal
// that reports it. The waveform it sends is the resource name, so the instrument's store shows
// which download went where.
class test_page_t : public QWidget {
    Q_OBJECT
public:
    explicit test_page_t(bridge_log_t* log) : log_(log) {}

public slots:
    void download_waveform_to_instrument(QString resName)
    {
        log_->add("page:" + resName);
        if (refuse) {
            emit sig_download_data_callback(resName, false); // as a page whose job is still finishing
            return;
        }
        if (fail_generation) { // as a page whose job could not make the waveform
            QMetaObject::invokeMethod(
                this, [this, resName] { emit sig_download_data_callback(resName, false); }, Qt::QueuedConnection);
            return;
        }
        const QByteArray waveform = resName.toUtf8();
        emit sig_download_data_callback(resName, facade_.send_waveform_file(waveform.constData(), waveform.size()));
    }

public:
    bool refuse = false;
    bool fail_generation = false;

signals:
    void sig_download_data_callback(QString resName, bool successed);

private:
    bridge_log_t* log_;
    dsq::visa_comm_facade_t facade_;
};

namespace {

const QString k_downloading = "<span style='color:#197DDF;'>[Downloading...]</span>";
const QString k_download_ok = QString::fromUtf8("<span style='color:#3c3;'>[Download OK (\xE2\x88\x9A)]</span>");
const QString k_download_failed = QString::fromUtf8("<span style='color:red;'>[Download Failed (\xC3\x97)]</span>");
using brimvale_test::k_refused_connection;
const QString k_unknown = "<span style='color:red;'>Unknow</span> <span style=\"color:#888;\">[Double click to "
                          "connect device]</span>";

QString plain_text_of(const QString& rich_text)
{
    QTextDocument document;
    document.setHtml(rich_text);
    return document.toPlainText();
}

class dialog_download : public brimvale_test::instrument_registry_test_t {
protected:
    // The dialog of a page, with the LAN instrument "LOCALHOST" and, when asked, the discovered
    // name of the same instrument.
    std::unique_ptr<ui_dialog_download_waveform_data_t> open_dialog()
    {
        return std::make_unique<ui_dialog_download_waveform_data_t>(&page_);
    }
    void add_localhost() { registry().add_lan_resource("localhost"); }

    static QString identity_line() { return ui_dev_item_t::identity_text(k_identity); }

    // A download to a connected LOCALHOST that fails in the page (its fault set) before the
    // instrument is reached: the row and the one box give reason, the instrument stores nothing.
    void expect_failed_before_the_instrument(bool test_page_t::*fault, const QString& reason)
    {
        add_localhost();
        auto dialog = open_dialog();
        double_click(*dialog, k_localhost);
        tick(*dialog, k_localhost);
        page_.*fault = true;
        message_box_recorder_t boxes;
        dialog->get_download_button()->click();
        ASSERT_TRUE(brimvale_test::wait_for_downloads(*dialog));
        EXPECT_EQ(view(rows(*dialog)[0]).status, k_download_failed);
        EXPECT_EQ(view(rows(*dialog)[0]).idn, ui_dev_item_t::failure_text(reason));
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].text, "The waveform was not downloaded.\n\nLOCALHOST: " + reason);
        EXPECT_TRUE(instrument_->stored_files().empty());
    }

    bridge_log_t log_;
    test_page_t page_{&log_};
};

TEST_F(dialog_download, builds_lists_and_starts_with_download_disabled)
{
    {
        auto empty = open_dialog();
        EXPECT_EQ(empty->windowTitle(), "Download");
        EXPECT_EQ(empty->size(), QSize(500, 440));
        EXPECT_TRUE(rows(*empty).isEmpty());
        EXPECT_FALSE(empty->get_download_button()->isEnabled());
        EXPECT_TRUE(empty->get_current_setting_button()->isChecked());
        auto* overlay = empty->get_dev_list()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->text(), "Updating Devices Information...");
        EXPECT_FALSE(overlay->isVisibleTo(empty->get_dev_list())); // hidden again once listed
    }
    add_localhost();
    auto dialog = open_dialog();
    EXPECT_EQ(dialog->get_add_new_button()->objectName(), "AddNewResource");
    const QList<ui_group_box_t*> panels = dialog->findChildren<ui_group_box_t*>();
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[0]->title_label->text(), "Devices");
    EXPECT_EQ(panels[1]->title_label->text(), "Data Source");
    ASSERT_EQ(rows(*dialog).size(), 1);
    const row_view_t row = view(rows(*dialog)[0]);
    EXPECT_EQ(row.name, k_localhost);
    EXPECT_EQ(row.status, "");
    EXPECT_EQ(row.idn, k_unknown);
    EXPECT_FALSE(row.checked);

    // Names are shown as they are, never as markup.
    emit comm_deal_t::instance()->sig_list_resources({"<b>GPIB0::1::INSTR</b>"});
    ASSERT_EQ(rows(*dialog).size(), 1);
    auto* name = rows(*dialog)[0]->findChild<ui_label_t*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(name->text(), "<b>GPIB0::1::INSTR</b>");
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
}

TEST_F(dialog_download, rows_are_reused_in_key_order)
{
    scoped_env_t listed("BRIMVALE_VISA_RESOURCES", k_lan_name);
    add_localhost();
    auto dialog = open_dialog();
    ASSERT_EQ(rows(*dialog).size(), 2);
    EXPECT_EQ(dialog->get_dev_list()->count(), 2); // no separator rows
    EXPECT_EQ(view(rows(*dialog)[0]).name, k_localhost);
    EXPECT_EQ(view(rows(*dialog)[1]).name, k_lan_name);
    QPointer<ui_dev_item_t> first = rows(*dialog)[0];
    QPointer<ui_dev_item_t> second = rows(*dialog)[1];

    // The same instrument added by address: listed twice by the bridge, one row here.
    emit dialog->sig_add_new_tcpip_resource("127.0.0.1");
    EXPECT_EQ(rows(*dialog), QList<ui_dev_item_t*>({first, second}));

    registry().remove_lan_resource(k_localhost);
    registry().remove_lan_resource(k_lan_name);
    emit dialog->sig_update_dev_info();
    ASSERT_EQ(rows(*dialog).size(), 1);
    EXPECT_EQ(rows(*dialog)[0], first.data()); // the first row now shows the first key
    EXPECT_EQ(view(first).name, k_lan_name);
    EXPECT_EQ(dialog->get_dev_list()->count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST_F(dialog_download, split_lines_stand_between_device_rows)
{
    ui_devices_model_t model;
    ui_dev_list_widget_t list(&model);
    list.set_split_line_enabled(true);
    emit comm_deal_t::instance()->sig_list_resources({"a", "b", "c"});
    ASSERT_EQ(list.count(), 5);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        QWidget* widget = list.itemWidget(list.item(row));
        if (row % 2 == 0) {
            EXPECT_EQ(widget, list.get_dev_items().at(row / 2));
        } else {
            EXPECT_EQ(widget->objectName(), "SplitLine");
            EXPECT_EQ(list.item(row)->flags(), Qt::NoItemFlags);
            EXPECT_EQ(list.item(row)->sizeHint(), QSize(1, 1));
        }
    }
    emit comm_deal_t::instance()->sig_list_resources({"a"});
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.get_dev_items().size(), 1);
}

TEST_F(dialog_download, status_and_identity_lines)
{
    add_localhost();
    auto dialog = open_dialog();
    ui_devices_model_t* model = dialog->get_model();
    const struct {
        int status;
        QString text;
    } states[] = {{1, k_downloading}, {2, k_download_ok}, {3, k_download_failed}, {7, k_download_failed}, {0, ""}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.status);
        ui_device_model_t record = model->get_dev_map().value(k_localhost);
        record.download_status = state.status;
        emit model->sig_update_dev_info(record);
        EXPECT_EQ(view(rows(*dialog)[0]).status, state.text); // 7: no line of its own, the last stays
    }

    // An identity is text, never markup.
    ASSERT_TRUE(instrument_->command("identity <b>Halvorn</b> & <a href='x'>Co</a>"));
    double_click(*dialog, k_localhost);
    const QString idn = view(rows(*dialog)[0]).idn;
    EXPECT_EQ(idn, QString::fromUtf8("<span style=\"color:#3c3;\">[\xE2\x88\x9A]</span> <u style=\"color:#aaa;\">"
                                     "&lt;b&gt;Halvorn&lt;/b&gt; &amp; &lt;a href='x'&gt;Co&lt;/a&gt;.</u>"));
    EXPECT_EQ(plain_text_of(idn), QString::fromUtf8("[\xE2\x88\x9A] <b>Halvorn</b> & <a href='x'>Co</a>."));
}

TEST_F(dialog_download, a_double_click_shows_the_connecting_line_until_the_answer)
{
    add_localhost();
    ui_dialog_download_waveform_data_t* dialog = nullptr;
    QStringList seen; // the row's identity line whenever the bridge reports, before the model
    QObject::connect(comm_deal_t::instance(), &comm_deal_t::sig_update_resource_info, &page_, [&] {
        if (dialog && !rows(*dialog).isEmpty())
            seen << view(rows(*dialog)[0]).idn;
    });
    auto owner = open_dialog();
    dialog = owner.get();
    seen.clear();
    double_click(*dialog, k_localhost);
    EXPECT_EQ(seen, QStringList{ui_dev_item_t::k_connecting_identity});
    EXPECT_EQ(view(rows(*dialog)[0]).idn, identity_line());
    EXPECT_TRUE(dialog->get_dev_list()->isEnabled()); // let go once the outcome is shown
}

TEST_F(dialog_download, download_needs_a_ticked_instrument_with_an_identity)
{
    scoped_env_t listed("BRIMVALE_VISA_RESOURCES", k_lan_name);
    add_localhost();
    auto dialog = open_dialog();
    ui_push_button_t* download = dialog->get_download_button();
    const struct {
        const char* step;
        std::function<void()> act;
        bool enabled;
    } steps[] = {
        {"tick without identity", [&] { tick(*dialog, k_localhost); }, false},
        {"identity of an unticked one", [&] { double_click(*dialog, k_lan_name); }, false},
        {"identity of the ticked one", [&] { double_click(*dialog, k_localhost); }, true},
        {"untick it", [&] { tick(*dialog, k_localhost); }, false},
        {"tick the other", [&] { tick(*dialog, k_lan_name); }, true},
        {"its instrument stops answering",
         [&] {
             instrument_->kill_now();
             double_click(*dialog, k_lan_name);
         },
         false},
    };
    message_box_recorder_t boxes;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        EXPECT_EQ(download->isEnabled(), step.enabled);
    }
    EXPECT_EQ(boxes.records.size(), 1); // the failed connect's
    // The failed connect says why in the row (the VISA status text), as plain text.
    EXPECT_EQ(view(row_of(*dialog, k_lan_name)).idn,
              ui_dev_item_t::failure_text(k_refused_connection));
    EXPECT_TRUE(view(row_of(*dialog, k_lan_name)).checked);
    dialog->show();
    QApplication::processEvents();
    brimvale_test::save_screenshot(dialog.get(), "download_dialog_connect_failed");
}

// A connect that fails on a double-click says why in a box over the main window, as a failed
// download does: the plain words first, the VISA status after them.
TEST_F(dialog_download, a_failed_double_click_connect_shows_its_reason_in_a_box)
{
    add_localhost();
    auto dialog = open_dialog();
    dialog->show();
    instrument_->kill_now();
    QVector<message_box_request_t> boxes;
    const message_box_hook_t previous = set_message_box_hook([&](const message_box_request_t& request) {
        boxes << request;
        QMessageBox box(request.icon, request.title, request.text, request.buttons, dialog.get());
        box.show();
        QCoreApplication::processEvents();
        brimvale_test::save_screenshot(&box, "download_dialog_connect_failed_box");
        return QMessageBox::Ok;
    });
    double_click(*dialog, k_localhost);
    set_message_box_hook(previous);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].parent, nullptr); // the main window's, when there is one
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "The instrument was not connected.\n\nLOCALHOST: " + brimvale_test::k_refused_reason);
    const int words = boxes[0].text.indexOf("the instrument refused the connection");
    EXPECT_GE(words, 0);
    EXPECT_GT(boxes[0].text.indexOf("VI_ERROR_RSRC_BUSY"), words);
    // The row shows the same reason, its plain words before the row's edge.
    EXPECT_EQ(view(rows(*dialog)[0]).idn, ui_dev_item_t::failure_text(brimvale_test::k_refused_connection));
    EXPECT_EQ(view(rows(*dialog)[0]).status, "");
    EXPECT_TRUE(dialog->get_dev_list()->isEnabled());
}

// The longest time the GUI thread served no event from start() on until done() held,
// start()'s own time included.
qint64 longest_gui_stall_ms(const std::function<void()>& start, const std::function<bool()>& done)
{
    page_test::heartbeat_t heartbeat;
    start();
    EXPECT_TRUE(brimvale_test::wait_until(done));
    return heartbeat.longest_gap_ms();
}

// An instrument that does not answer holds a connect for the whole open time-out (2000 ms); the
// connect runs beside the window, which stays held, busy and responsive meanwhile: a GUI thread
// that waited for the connect would go without its events for the whole time-out.
TEST_F(dialog_download, connects_to_a_silent_instrument_leave_the_gui_thread_free)
{
    add_localhost();
    auto dialog = open_dialog();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    double_click(*dialog, k_localhost);
    tick(*dialog, k_localhost);
    ASSERT_TRUE(dialog->get_download_button()->isEnabled());
    ASSERT_TRUE(instrument_->command("silent on"));
    message_box_recorder_t boxes;

    // Download first: its connect closes the open session, then opens a new one.
    const qint64 download_stall = longest_gui_stall_ms([&] { dialog->get_download_button()->click(); },
                                                       [&] { return !dialog->is_downloading(); });
    const QString timed_out = "Connection failed: Timeout expired before operation completed. [VI_ERROR_TMO]";
    EXPECT_EQ(view(rows(*dialog)[0]).idn, ui_dev_item_t::failure_text(timed_out));

    bool seen_held = false;
    const qint64 double_click_stall = longest_gui_stall_ms(
        [&] { QTest::mouseDClick(row_of(*dialog, k_localhost), Qt::LeftButton); },
        [&] {
            if (!seen_held && dialog->is_connecting()) {
                seen_held = true;
                EXPECT_EQ(view(rows(*dialog)[0]).idn, ui_dev_item_t::k_connecting_identity);
                for (QWidget* held : std::initializer_list<QWidget*>{
                         dialog->get_dev_list(), dialog->get_add_new_button(), dialog->get_current_setting_button(),
                         dialog->get_from_file_button(), dialog->get_download_button()})
                    EXPECT_FALSE(held->isEnabled()) << held->metaObject()->className();
                EXPECT_EQ(dialog->cursor().shape(), Qt::BusyCursor);
                brimvale_test::save_screenshot(dialog.get(), "download_dialog_connecting");
            }
            return !dialog->is_connecting();
        });
    EXPECT_TRUE(seen_held);
    EXPECT_EQ(view(rows(*dialog)[0]).idn, ui_dev_item_t::failure_text(timed_out));
    EXPECT_NE(dialog->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(boxes.records.size(), 2); // the download's failure, then the connect's
    RecordProperty("download_stall_ms", int(download_stall));
    RecordProperty("double_click_stall_ms", int(double_click_stall));
    const qint64 far_below_the_time_out = qint64(dsq::visa_resource_t::k_open_timeout_ms) / 2;
    EXPECT_LT(download_stall, far_below_the_time_out) << "ms without an event served, Download";
    EXPECT_LT(double_click_stall, far_below_the_time_out) << "ms without an event served, double-click";
}

// A page that answers while its slot still runs started no job: the row says so, not that the
// instrument failed.
TEST_F(dialog_download, a_download_the_page_did_not_start_says_so)
{
    expect_failed_before_the_instrument(&test_page_t::refuse, "the page was busy and did not start the download");
}

// The instrument layer was never reached: the row and the box blame the waveform, not the
// instrument, which stays connected and unharmed.
TEST_F(dialog_download, a_download_whose_waveform_was_not_made_says_so)
{
    expect_failed_before_the_instrument(&test_page_t::fail_generation,
                                        "the waveform could not be generated for the download");
}

TEST_F(dialog_download, every_ticked_instrument_is_served_in_name_order)
{
    brimvale_test::temp_dir_t files;
    const std::string file = files.file("wave.ARB");
    const std::string file_bytes = std::string("CheckCode,\0\r\n\xFF", 14) + std::string(5000, 'x');
    std::ofstream(file, std::ios::binary) << file_bytes;
    for (const bool from_file : {false, true}) {
        SCOPED_TRACE(from_file ? "from file" : "current setting");
        scoped_env_t listed("BRIMVALE_VISA_RESOURCES", k_lan_name);
        add_localhost();
        auto dialog = open_dialog();
        double_click(*dialog, k_lan_name);
        tick(*dialog, k_lan_name);
        tick(*dialog, k_localhost);
        dialog->get_from_file_button()->setChecked(from_file);
        brimvale_test::file_dialog_stub_t file_dialog(QString::fromStdString(file));
        const std::size_t stored_before = instrument_->stored_files().size();
        log_.events.clear();
        dialog->get_download_button()->click();
        ASSERT_TRUE(brimvale_test::wait_for_chain(*dialog, log_, 2)) << log_.events.join(' ').toStdString();

        const QString id = k_identity;
        const QStringList expected =
            from_file ? QStringList({"idn:LOCALHOST=" + id, "done:LOCALHOST=1", QString("idn:") + k_lan_name + "=" + id,
                                     QString("done:") + k_lan_name + "=1"})
                      : QStringList({"idn:LOCALHOST=" + id, "page:LOCALHOST", "done:LOCALHOST=1",
                                     QString("idn:") + k_lan_name + "=" + id, QString("page:") + k_lan_name,
                                     QString("done:") + k_lan_name + "=1"});
        EXPECT_EQ(log_.events, expected);
        ASSERT_EQ(instrument_->stored_files().size(), stored_before + 2);
        EXPECT_EQ(instrument_->stored_message(stored_before), "IQDA " + (from_file ? file_bytes : k_localhost));
        EXPECT_EQ(instrument_->stored_message(stored_before + 1),
                  "IQDA " + (from_file ? file_bytes : std::string(k_lan_name)));
        EXPECT_EQ(file_dialog.requests.size(), from_file ? 1 : 0); // one file for all instruments
        for (ui_dev_item_t* row : rows(*dialog))
            EXPECT_EQ(view(row).status, k_download_ok);
    }
}

// Escape while the dialog is held: it stays open, and what runs ends with its result in the
// row. Once let go, Escape closes it.
TEST_F(dialog_download, escape_while_held_leaves_the_dialog_open_until_the_result)
{
    brimvale_test::temp_dir_t files;
    const QString wave = QString::fromStdString(files.file("wave.ARB"));
    {
        QFile file(wave);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("waveform bytes");
    }
    add_localhost();
    auto dialog = open_dialog();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    double_click(*dialog, k_localhost);
    tick(*dialog, k_localhost);
    dialog->get_from_file_button()->setChecked(true);
    brimvale_test::file_dialog_stub_t file_dialog(wave);
    message_box_recorder_t boxes;
    const struct {
        const char* what;
        const char* command; // makes the instrument hold what runs for a while
        std::function<void()> start;
        std::function<bool()> running;
        std::function<QString()> shown; // the row's line that tells the result
        QString result;
    } steps[] = {
        {"download to a slow instrument", "delay 1000", [&] { dialog->get_download_button()->click(); },
         [&] { return dialog->is_downloading(); }, [&] { return view(rows(*dialog)[0]).status; }, k_download_ok},
        {"connect to a silent instrument", "silent on",
         [&] { QTest::mouseDClick(row_of(*dialog, k_localhost), Qt::LeftButton); },
         [&] { return dialog->is_connecting(); }, [&] { return view(rows(*dialog)[0]).idn; },
         ui_dev_item_t::failure_text("Connection failed: Timeout expired before operation completed. [VI_ERROR_TMO]")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(instrument_->command(step.command));
        step.start();
        ASSERT_TRUE(step.running());
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(step.running()) << "Escape ended it early";
        ASSERT_TRUE(brimvale_test::wait_until([&] { return !step.running(); }));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(step.shown(), step.result);
    }
    EXPECT_EQ(boxes.records.size(), 1); // the connect's failure
    EXPECT_EQ(instrument_->stored_files().size(), 1u);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(dialog_download, files_that_cannot_be_sent_fail_every_ticked_row)
{
    brimvale_test::temp_dir_t files;
    const QString oversized = QString::fromStdString(files.file("huge.ARB"));
    {
        QFile file(oversized);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sparse: "IQDA " and this many bytes would pass 2 GiB - 1.
        ASSERT_TRUE(file.resize(ui_dialog_download_waveform_data_t::k_max_file_bytes + 1));
    }
    const QString missing = QString::fromStdString(files.file("missing.ARB"));
    add_localhost();
    for (const QString& answer : {QString(), oversized, missing}) {
        SCOPED_TRACE(answer.toStdString());
        auto dialog = open_dialog();
        double_click(*dialog, k_localhost);
        tick(*dialog, k_localhost);
        dialog->get_from_file_button()->setChecked(true);
        brimvale_test::file_dialog_stub_t file_dialog(answer);
        log_.events.clear();
        message_box_recorder_t boxes;
        dialog->get_download_button()->click();
        ASSERT_TRUE(brimvale_test::wait_for_downloads(*dialog));
        ASSERT_EQ(file_dialog.requests.size(), 1);
        EXPECT_EQ(file_dialog.requests[0].caption, "Select Waveform Data File");
        EXPECT_EQ(file_dialog.requests[0].filter,
                  "Waveform Files (*.ARB);;Waveform Files (*.bin);;Raw IQ Data (*.txt)");
        // Still connected (its identity reported), then failed.
        EXPECT_EQ(log_.events, QStringList({"idn:LOCALHOST=" + QString(k_identity), "done:LOCALHOST=0"}));
        EXPECT_EQ(view(rows(*dialog)[0]).status, k_download_failed);
        EXPECT_EQ(view(rows(*dialog)[0]).idn, ui_dev_item_t::failure_text("the waveform file could not be read"));
        // The reason once more, whole, in a box over the main window.
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_EQ(boxes.records[0].text,
                  "The waveform was not downloaded.\n\nLOCALHOST: the waveform file could not be read");
    }
    EXPECT_TRUE(instrument_->stored_files().empty());
}

TEST_F(dialog_download, an_instrument_gone_silent_ends_its_row_as_failed)
{
    add_localhost();
    ASSERT_TRUE(comm_deal_t::instance()->connect_resource(k_localhost));
    // The instrument is replaced, on the same ports, by one that answers nothing.
    const std::vector<std::string> silent_on_same_ports{
        "--silent", "--portmapper-port", std::to_string(instrument_->portmapper_port), "--vxi11-port",
        std::to_string(instrument_->vxi11_port), "--socket-port", std::to_string(instrument_->socket_port)};
    instrument_->stop();
    brimvale_test::loopback_instrument_t silent(silent_on_same_ports);
    ASSERT_TRUE(silent.ready());

    // A new dialog shows the identity of the last connection, so Download is offered.
    auto dialog = open_dialog();
    EXPECT_EQ(view(rows(*dialog)[0]).idn, identity_line());
    tick(*dialog, k_localhost);
    ASSERT_TRUE(dialog->get_download_button()->isEnabled());
    log_.events.clear();
    message_box_recorder_t boxes;
    dialog->get_download_button()->click();
    ASSERT_TRUE(brimvale_test::wait_for_downloads(*dialog)); // one connect, ended by its time-out
    EXPECT_EQ(log_.events, QStringList({"idn:LOCALHOST=", "done:LOCALHOST=0"}));
    EXPECT_EQ(view(rows(*dialog)[0]).status, k_download_failed);
    EXPECT_EQ(view(rows(*dialog)[0]).idn,
              ui_dev_item_t::failure_text("Connection failed: Timeout expired before operation completed. [VI_ERROR_TMO]"));
    EXPECT_FALSE(dialog->get_download_button()->isEnabled());
    EXPECT_TRUE(silent.stored_files().empty());
}

// A new download clears the row's last result before it runs; its success clears the reason.
TEST_F(dialog_download, a_new_download_clears_the_last_result_first)
{
    add_localhost();
    auto dialog = open_dialog();
    double_click(*dialog, k_localhost);
    tick(*dialog, k_localhost);
    dialog->get_from_file_button()->setChecked(true);
    {
        brimvale_test::file_dialog_stub_t file_dialog; // cancelled: nothing to send
        message_box_recorder_t boxes;
        dialog->get_download_button()->click();
        ASSERT_TRUE(brimvale_test::wait_for_downloads(*dialog));
    }
    ASSERT_EQ(view(rows(*dialog)[0]).status, k_download_failed);

    brimvale_test::temp_dir_t files;
    const QString wave = QString::fromStdString(files.file("wave.ARB"));
    {
        QFile file(wave);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("waveform bytes");
    }
    QStringList seen_during;  // the row when the instrument is reached
    QObject::connect(comm_deal_t::instance(), &comm_deal_t::sig_update_resource_info, dialog.get(),
                     [&](QString, QString) { seen_during << view(rows(*dialog)[0]).status << view(rows(*dialog)[0]).idn; });
    brimvale_test::file_dialog_stub_t file_dialog(wave);
    dialog->get_download_button()->click();
    ASSERT_TRUE(brimvale_test::wait_for_downloads(*dialog));
    ASSERT_GE(seen_during.size(), 2);
    EXPECT_EQ(seen_during[0], k_downloading);
    EXPECT_FALSE(seen_during[1].contains("could not be read")) << seen_during[1].toStdString();
    EXPECT_EQ(view(rows(*dialog)[0]).status, k_download_ok);
    EXPECT_EQ(view(rows(*dialog)[0]).idn, identity_line());
}

TEST_F(dialog_download, one_result_per_download_however_often_the_dialog_was_built)
{
    add_localhost();
    for (int n = 0; n < 3; ++n)
        open_dialog();
    auto dialog = open_dialog();
    double_click(*dialog, k_localhost);
    tick(*dialog, k_localhost);
    int updates = 0;
    QObject::connect(dialog->get_model(), &ui_devices_model_t::sig_update_dev_info, dialog.get(),
                     [&](const ui_device_model_t& record) { updates += record.download_status == 2; });
    log_.events.clear();
    dialog->get_download_button()->click();
    ASSERT_TRUE(brimvale_test::wait_for_downloads(*dialog));
    EXPECT_EQ(log_.events, QStringList({"idn:LOCALHOST=" + QString(k_identity), "page:LOCALHOST", "done:LOCALHOST=1"}));
    EXPECT_EQ(updates, 1);
}

TEST(dialog_add_new_resource, accepts_localhost_and_dotted_decimal_addresses_only)
{
    {
        ui_dialog_add_new_resource_t dialog;
        EXPECT_EQ(dialog.windowTitle(), "Add New Resource");
        EXPECT_EQ(dialog.size(), QSize(280, 120));
        EXPECT_EQ(dialog.address_edit->text(), "127.0.0.1");
    }
    const struct {
        const char* address;
        bool accepted;
    } cases[] = {
        {"localhost", true},  {"LocalHOST", true},       {"192.168.1.1", true},  {"10.0.0.255", true},
        {"001.002.003.004", true}, {"0.0.0.0", true},    {"249.250.255.199", true}, {"256.1.1.1", false},
        {"1.1.1", false},     {"1.1.1.1.1", false},      {"1a1.1.1", false},     {"1,1,1,1", false},
        {" 1.1.1.1", false},  {"1.1.1.1 ", false},       {"1.1.1.1\n", false},   {"1..1.1", false},
        {"+1.1.1.1", false},  {"1.1.1.0001", false},     {"300.1.1.1", false},   {"", false},
        {"localhost.", false}, {"gen.lab", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        brimvale_test::message_box_recorder_t boxes;
        ui_dialog_add_new_resource_t dialog;
        dialog.address_edit->setText(c.address);
        dialog.ok_button->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.address_edit->text(), c.address);
        if (c.accepted) {
            EXPECT_TRUE(boxes.records.isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].parent, nullptr);
        EXPECT_EQ(boxes.records[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_EQ(boxes.records[0].text, "Invalid IP Address.");
    }
}

TEST_F(dialog_download, add_new_lists_the_typed_instrument)
{
    auto dialog = open_dialog();
    const struct {
        const char* address;
        bool ok;
        QStringList rows;
    } steps[] = {
        {"LocalHost", false, {}},                       // cancelled
        {"LocalHost", true, {"LOCALHOST"}},
        {"127.0.0.1", true, {"LOCALHOST", k_lan_name}},
        {"127.0.0.1", true, {"LOCALHOST", k_lan_name}}, // already listed: no second row
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.address);
        brimvale_test::modal_dialog_handler_t handler([&](QWidget* opened) {
            auto* add = qobject_cast<ui_dialog_add_new_resource_t*>(opened);
            ASSERT_NE(add, nullptr);
            add->address_edit->setText(step.address);
            (step.ok ? add->ok_button : add->cancel_button)->click();
        });
        dialog->get_add_new_button()->click();
        EXPECT_TRUE(handler.wait());
        QStringList names;
        for (ui_dev_item_t* row : rows(*dialog))
            names << view(row).name;
        EXPECT_EQ(names, step.rows);
    }
    for (ui_dev_item_t* row : rows(*dialog))
        EXPECT_EQ(view(row).idn, k_unknown); // added, not connected
}

TEST_F(dialog_download, screenshot_with_two_instruments_one_connected)
{
    scoped_env_t listed("BRIMVALE_VISA_RESOURCES", k_lan_name);
    add_localhost();
    auto dialog = open_dialog();
    double_click(*dialog, k_localhost);
    tick(*dialog, k_localhost);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    for (ui_dev_item_t* row : rows(*dialog)) {
        const QList<ui_label_t*> labels = row->findChildren<ui_label_t*>(QString(), Qt::FindDirectChildrenOnly);
        for (ui_label_t* label : labels)
            EXPECT_GE(label->height(), label->fontMetrics().height()) << label->get_full_text().toStdString();
        EXPECT_TRUE(row->isVisible());
    }
    EXPECT_TRUE(dialog->get_download_button()->isEnabled());
    brimvale_test::save_screenshot(dialog.get(), "download_dialog_two_instruments");
}

} // namespace

#include "test_dialog_download.moc"
