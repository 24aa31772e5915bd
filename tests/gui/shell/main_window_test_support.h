#pragma once
// Main-window suites: a page table of fake pages (the fake page for the O-QPSK BPSK and Custom IQ
// titles, a second fake kind of its own configuration class under "Toolkit") and a shown window
// that recalls through the fakes' configuration creator.
#include "gui_test_support.h"
#include "page_table.h"
#include "page_test_support.h"
#include "ui_main_window.h"
#include "ui_tab_bar.h"
#include "ui_tab_widget.h"
#include "window_test_support.h"

#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThreadPool>
#include <QtTest/QTest>

#include <chrono>
#include <memory>
#include <string>

namespace window_test {

// A page of another kind: it holds the foreign configuration class.
class other_page_t : public ui_page_base_t {
public:
    explicit other_page_t(QWidget* parent = nullptr) : ui_page_base_t(parent)
    {
        build_page(std::make_unique<page_test::foreign_cfg_t>(), cfg_access_of<page_test::foreign_cfg_t>(), {},
                   page_layout_t());
        set_config_creator(page_test::create_fake_config);
    }
};

// The page tests' hold of a job and the GUI gap far below it.
using page_test::k_gap_far_below_hold_ms;
using page_test::k_job_hold;

constexpr int k_fake_key = dsq::protocol_type::ieee_802154_oqpsk_bpsk;
constexpr int k_other_key = dsq::protocol_type::toolkit;
// The two ways the window goes: its close button, after which the program destroys it; or
// destroyed without a close event, as File > Exit ends the program.
struct window_going_t {
    const char* name;
    bool close_button;
};
inline constexpr window_going_t k_window_goings[] = {{"close button", true}, {"destroyed", false}};

// The tab title of the fake page.
inline const QString k_fake_title = "802.105.4 O-QPSK BPSK";

// The fake page under the O-QPSK BPSK title (and under Custom IQ when asked), the other kind
// under "Toolkit" unless left out.
inline page_table_t fake_page_table(bool with_other = true, bool fake_as_custom_iq = false)
{
    page_table_t table;
    table.register_page<page_test::fake_page_t, page_test::own_cfg_t>(k_fake_key);
    if (fake_as_custom_iq)
        table.register_page<page_test::fake_page_t, page_test::own_cfg_t>(dsq::protocol_type::custom_iq);
    if (with_other)
        table.register_page<other_page_t, page_test::foreign_cfg_t>(k_other_key);
    return table;
}

// A shown main window over a page table.
inline std::unique_ptr<ui_main_window_t> make_window(const page_table_t& table)
{
    auto window = std::make_unique<ui_main_window_t>(table);
    window->set_config_creator(page_test::create_fake_config);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

// Opens a fake page as tab `index`, the next one: in place of the window's own Home tab for the
// first, of a new Home tab ("+") for the others.
inline page_test::fake_page_t* open_fake_tab(ui_main_window_t& window, int index)
{
    if (index > 0)
        window.get_tab_widget()->get_tab_bar()->get_add_button()->click();
    window.addTabPage(k_fake_title);
    return dynamic_cast<page_test::fake_page_t*>(window.get_tab_widget()->get_page(index));
}

// Saves a ".project" of `tabs` fake tabs, tab i named prefix + i with i + 2 cycles, with tab
// `current` selected; the saving window and its pages are gone on return.
inline void save_fake_project(const QString& path, int tabs, const std::string& prefix, int current)
{
    {
        auto window = make_window(fake_page_table());
        for (int i = 0; i < tabs; ++i) {
            page_test::fake_page_t* page = open_fake_tab(*window, i);
            page->cfg()->name = prefix + std::to_string(i);
            page->cfg()->cycles = i + 2;
        }
        run_deferred_deletes();
        window->get_tab_widget()->set_current_index(current);
        brimvale_test::file_dialog_stub_t dialogs(path);
        window->_save();
        EXPECT_TRUE(wait_for_project_save(*window));
    }
    run_deferred_deletes();
}

// A shown window of the fake pages with one fake tab, whose jobs pass the gate (open until a
// test closes it). The window goes, after the jobs it waits for, before the gate does.
struct gated_window_t {
    gated_window_t()
    {
        page_test::current_gate() = &gate;
        window = make_window(fake_page_table());
        page = open_fake_tab(*window, 0);
    }
    ~gated_window_t()
    {
        gate.open();
        window.reset();
        QThreadPool::globalInstance()->waitForDone();
        page_test::current_gate() = nullptr;
    }
    gated_window_t(const gated_window_t&) = delete;
    gated_window_t& operator=(const gated_window_t&) = delete;

    page_test::gate_t gate;
    std::unique_ptr<ui_main_window_t> window;
    page_test::fake_page_t* page = nullptr;
};

} // namespace window_test
