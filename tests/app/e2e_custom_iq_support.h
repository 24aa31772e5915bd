#pragma once
// Helpers of the pages' end-to-end suites (Custom IQ, Custom OFDM, Bluetooth): the program's own
// main window over the loopback instrument, menu and toolbar actions by their texts, typing as a
// user does, saving through a page, recalling through File, Update, waiting for a page's job, the
// state section a configuration writes, and the download dialog's rows.
#include "app_test_support.h"
#include "gui_test_support.h"
#include "instrument_test_support.h"
#include "test_support.h"
#include "window_test_support.h"

#include "files_io/cfg_protocol_base.h"
#include "gui/shell/ui_dev_item.h"
#include "gui/shell/ui_dev_list_widget.h"
#include "gui/shell/ui_dialog_download_waveform_data.h"
#include "gui/shell/ui_main_window.h"
#include "gui/shell/ui_page_base.h"
#include "gui/shell/ui_tab_bar.h"
#include "gui/shell/ui_tab_widget.h"
#include "gui/widgets/ui_check_box.h"
#include "gui/widgets/ui_label.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_radio_button.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThreadPool>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

#include <memory>
#include <sstream>
#include <string>

namespace e2e {

using window_test::menu_action;
using window_test::run_deferred_deletes;
using window_test::tab_titles;
using window_test::toolbar_action;

// Processes events until the page's job has shown its results (bounded).
inline bool wait_for_results(ui_page_base_t& page)
{
    return window_test::wait_for_job(page, 60000);
}

// Types text into the field and presses Enter, as a user finishes an edit (key events carry
// ASCII only, so line edits take the text whole).
inline void type_into(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->insert(text);
    else
        QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The "ProtocolConfiguration" section the configuration writes into a state file, as text.
inline std::string state_section(dsq::cfg_protocol_base_t& cfg)
{
    pugi::xml_document document;
    pugi::xml_node section = document.append_child("ProtocolConfiguration");
    if (!cfg.save_state(section))
        ADD_FAILURE() << "the configuration wrote no section";
    std::ostringstream text;
    document.save(text);
    return text.str();
}

// One row of the download dialog, found by its resource name.
inline ui_dev_item_t* device_row(ui_dialog_download_waveform_data_t& dialog, const QString& name)
{
    for (ui_dev_item_t* row : dialog.get_dev_list()->get_dev_items()) {
        const QList<ui_label_t*> labels = row->findChildren<ui_label_t*>(QString(), Qt::FindDirectChildrenOnly);
        if (!labels.isEmpty() && labels.at(0)->get_full_text() == name)
            return row;
    }
    ADD_FAILURE() << "no instrument row " << name.toStdString();
    return nullptr;
}

// The program's page table, a shown main window over it, and the loopback instrument listed by
// the VISA discovery as a VXI-11 resource.
class e2e_window_test_t : public brimvale_test::instrument_registry_test_t {
protected:
    void SetUp() override
    {
        brimvale_test::instrument_registry_test_t::SetUp();
        if (HasFatalFailure())
            return;
        window_ = app_test::make_main_window(QSize(1600, 1000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get())); // stops here, unlike the helper's check
        QApplication::setActiveWindow(window_.get()); // focus changes finish edits
    }
    void TearDown() override
    {
        window_.reset();
        QThreadPool::globalInstance()->waitForDone();
        run_deferred_deletes();
        brimvale_test::instrument_registry_test_t::TearDown();
    }
    ui_page_base_t* current_page() const { return app_test::current_page(*window_); }
    // File > "Recall..." answering path, with no box shown; the tabs it made have finished their jobs.
    void recall_file(const QString& path)
    {
        brimvale_test::file_dialog_stub_t dialog(path);
        brimvale_test::message_box_recorder_t boxes;
        brimvale_test::capture_stdout([&] {
            menu_action(*window_, "&File", "Recall...")->trigger();
            EXPECT_TRUE(window_test::wait_for_recall(*window_));
        });
        EXPECT_TRUE(boxes.records.isEmpty());
        run_deferred_deletes();
        for (int i = 0; i < window_->get_tab_widget()->get_count(); ++i)
            if (auto* page = qobject_cast<ui_page_base_t*>(window_->get_tab_widget()->get_page(i))) {
                EXPECT_TRUE(wait_for_results(*page));
            }
    }
    // File > "Save As..." answering path, waited for; the file exists and no box showed.
    void save_project(const QString& path)
    {
        brimvale_test::file_dialog_stub_t dialog(path);
        brimvale_test::message_box_recorder_t boxes;
        brimvale_test::capture_stdout([&] {
            menu_action(*window_, "&File", "Save As...")->trigger();
            ASSERT_TRUE(window_test::wait_for_project_save(*window_));
        });
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_TRUE(boxes.records.isEmpty());
    }
    // Update on the page, and its results shown.
    void update_page(ui_page_base_t& page)
    {
        brimvale_test::capture_stdout([&] { toolbar_action(page, "Update")->trigger(); });
        ASSERT_TRUE(wait_for_results(page));
    }
    // Saves through the page's Save button with the file dialog answering path; true when the
    // file exists afterwards and no warning showed.
    bool save_page(ui_page_base_t& page, const QString& path)
    {
        brimvale_test::file_dialog_stub_t dialog(path);
        brimvale_test::message_box_recorder_t boxes;
        brimvale_test::capture_stdout([&] {
            toolbar_action(page, "Save")->trigger();
            EXPECT_TRUE(window_test::wait_for_job(page));
        });
        EXPECT_EQ(dialog.requests.size(), 1);
        EXPECT_TRUE(boxes.records.isEmpty());
        return QFileInfo::exists(path);
    }
    // Opens the download dialog of the page and, inside it, connects and ticks the listed
    // instrument, picks the source and clicks Download; the file dialog answers file. Returns the
    // message the instrument stored, empty when none came.
    std::string download_through_dialog(ui_page_base_t& page, bool from_file, const QString& file)
    {
        brimvale_test::scoped_env_t listed("BRIMVALE_VISA_RESOURCES", k_lan_name);
        brimvale_test::file_dialog_stub_t file_dialog(file);
        const std::size_t stored_before = instrument_->stored_files().size();
        brimvale_test::modal_dialog_handler_t handler([&](QWidget* opened) {
            auto* dialog = qobject_cast<ui_dialog_download_waveform_data_t*>(opened);
            if (!dialog) {
                ADD_FAILURE() << "another dialog opened";
                opened->close();
                return;
            }
            if (ui_dev_item_t* row = device_row(*dialog, k_lan_name)) {
                QTest::mouseDClick(row, Qt::LeftButton); // connects beside the window
                EXPECT_TRUE(brimvale_test::wait_for_connect(*dialog)); // the identity arrives
                row->findChild<ui_check_box_t*>()->click();
            }
            dialog->get_from_file_button()->setChecked(from_file);
            if (!from_file)
                dialog->get_current_setting_button()->setChecked(true);
            EXPECT_TRUE(dialog->get_download_button()->isEnabled());
            dialog->get_download_button()->click();
            EXPECT_TRUE(brimvale_test::wait_for_downloads(*dialog)); // it stays open until then
            dialog->reject();
        });
        toolbar_action(page, "Download")->trigger();
        if (!handler.done())
            handler.wait();
        if (!instrument_->wait_for_stored(stored_before + 1))
            return std::string();
        EXPECT_EQ(file_dialog.requests.size(), from_file ? 1 : 0);
        return instrument_->stored_message(stored_before);
    }

    std::unique_ptr<ui_main_window_t> window_;
};

} // namespace e2e
