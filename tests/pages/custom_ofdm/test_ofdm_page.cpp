// The Custom OFDM page: its frame (tabs, nested navigation, toolbar and "Quick Setups"), the
// resource map split into the two pictures with one map build per edit, the quick setups, Save by
// suffix, recall, a failed generation, Update as one job and closing during it.
#include "ofdm_resource_grid_builder.h"
#include "ofdm_test_support.h"
#include "page_view_test_support.h"
#include "ui_ofdm_basic_setup_tree.h"
#include "ui_ofdm_page.h"
#include "ui_ofdm_resource_mapping_view.h"
#include "ui_ofdm_resource_mapping_widget.h"
#include "ui_ofdm_resource_modulation_view.h"
#include "ui_ofdm_waveform_setup_tree.h"

#include "engines/custom_ofdm/custom_ofdm_common.h"
#include "engines/protocol_factory/protocol_factory.h"
#include "files_io/protocol_state_file.h"
#include "gui/widgets/ui_tree_setup.h"
#include "gui/widgets/ui_wave_widget.h"
#include "signal_lib/lib_stop_request.h"

#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cstdint>

using namespace brimvale_test;
using namespace ofdm_test;
using page_view_test::action;
using page_view_test::pulsing;
using page_view_test::shown_points;
using page_view_test::wait_for_results;

namespace {

constexpr int k_wlan_frame_points = 20800; // one 64-point frame at the default oversampling

// The page is built with its console output captured. The constructor then waits for the first
// pictures, so every test starts from a settled page.
class ofdm_page : public testing::Test {
protected:
    ofdm_page()
    {
        capture_stdout([&] { page = std::make_unique<ui_ofdm_page_t>(); });
        settle();
    }
    ~ofdm_page() override
    {
        // The page is destroyed before waiting on the global pool, so any job it started finishes
        // before the next test builds a new page.
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
    // The page owns its configuration. A recall can swap in a different object, so tests fetch it
    // again instead of keeping the pointer.
    cfg_t* cfg() const { return page->get_ofdm_cfg(); }
    // Lets the page's job build the resource pictures an edit asked for and show them.
    void settle() const { ASSERT_TRUE(page_view_test::wait_for_pictures(*page)); }
    // The `ASSERT` inside the lambda leaves only the lambda. The failure is still recorded for the
    // test.
    void update_and_wait()
    {
        capture_stdout([&] {
            action(*page, "Update")->trigger();
            ASSERT_TRUE(wait_for_results(*page));
        });
    }
    // Finds the menu entry by its exact text. If it is missing, a failure is recorded and null is
    // returned.
    QAction* quick_setup(const QString& text) const
    {
        for (QAction* entry : page->get_quick_setups()->menu()->actions())
            if (entry->text() == text)
                return entry;
        ADD_FAILURE() << "no quick setup " << text.toStdString();
        return nullptr;
    }
    // One cell of block `block` in the map: (symbol, subcarrier), or (-1, -1).
    std::pair<int, int> cell_of(std::uint32_t block) const
    {
        // The map is indexed [symbol][subcarrier] and holds block numbers. The scan returns the
        // first cell in symbol order.
        const auto& map = cfg()->output.get_resource_map();
        for (std::size_t s = 0; s < map.size(); ++s)
            for (std::size_t k = 0; k < map[s].size(); ++k)
                if (map[s][k] == block)
                    return {int(s), int(k)};
        return {-1, -1};
    }

    temp_dir_t dir;
    std::unique_ptr<ui_ofdm_page_t> page;
};

// After construction the page shows the 64-point frame and does not pulse Update. Tabs 2 and 3 are
// the two picture views.
TEST_F(ofdm_page, builds_tabs_navigation_toolbar_and_quick_setups_without_a_pulse)
{
    QTabWidget* tabs = page->get_wave_widget()->get_tab_widget();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    EXPECT_EQ(titles, QStringList({"I | Q", "Spectrum", "Resource Mapping", "Resource Modulation"}));
    EXPECT_EQ(tabs->widget(2), page->get_mapping_view());
    EXPECT_EQ(tabs->widget(3), page->get_modulation_view());
    EXPECT_FALSE(pulsing(*page));
    EXPECT_EQ(shown_points(*page), k_wlan_frame_points);
    EXPECT_GT(page->get_mapping_view()->get_grid().get_symbols(), 0);
    EXPECT_EQ(page->get_modulation_view()->get_grid().get_subcarriers(), 64);

    QStringList texts;
    for (QAction* entry : page->get_tool_bar()->actions())
        if (!entry->isSeparator() && !entry->text().isEmpty())
            texts << entry->text();
    EXPECT_EQ(texts.mid(0, 5), QStringList({"Preset", "Save", "Recall", "Download", "Update"}));
    EXPECT_EQ(page->get_update_action()->toolTip(), "Update IQ waveform display");
    QToolButton* quick = page->get_quick_setups();
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->text(), "Quick Setups");
    EXPECT_EQ(quick->width(), 120);
    EXPECT_EQ(quick->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(quick->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QStringList setups;
    for (QAction* entry : quick->menu()->actions())
        setups << entry->text();
    EXPECT_EQ(setups, QStringList({"WLAN:IEEE 802.11a", "LTE:Downlink"}));

    ui_tree_setup_t* tree = page->get_navigation_tree();
    QTreeWidgetItem* top = tree->topLevelItem(0);
    ASSERT_EQ(top->childCount(), 1);
    QTreeWidgetItem* custom = top->child(0);
    ASSERT_EQ(custom->childCount(), 1);
    QTreeWidgetItem* mapping = custom->child(0);
    EXPECT_EQ(top->text(0), "Waveform Setup");
    EXPECT_EQ(custom->text(0), "Custom OFDM");
    EXPECT_EQ(mapping->text(0), "Resource Mapping");
    EXPECT_TRUE(custom->isExpanded());
    const struct {
        QTreeWidgetItem* item;
        QWidget* shown;
    } clicks[] = {{custom, page->get_basic_tree()},
                  {mapping, page->get_mapping_widget()},
                  {top, page->get_waveform_tree()}};
    // Each navigation click must bring its own panel to the front of the stacked layout.
    for (const auto& click : clicks) {
        emit tree->itemClicked(click.item, 0);
        EXPECT_EQ(page->get_stacked_layout()->currentWidget(), click.shown);
    }
}

TEST_F(ofdm_page, the_map_splits_into_both_pictures_with_the_current_block_selected)
{
    // 64-point frame: 1 Preamble1 (IQ), 2 Preamble2 (IQ), 3 Data1 (BPSK), 4 Data2 (64QAM), 5 Pilot (BPSK).
    cfg()->resources.set_current_block_index(4);
    page->get_mapping_widget()->refresh_from_cfg();
    settle();
    const struct {
        std::uint32_t block;
        std::uint8_t mapping;
        modulation_type_t modulation;
    } cases[] = {
        {1, ofdm_mapping_preamble, modulation_iq_values},
        {3, ofdm_mapping_data, modulation_bpsk},
        {4, ofdm_mapping_selection, modulation_selected}, // the current block: only "Selected"
        {5, ofdm_mapping_pilot, modulation_bpsk},
    };
    const ofdm_resource_grid_t& mapping = page->get_mapping_view()->get_grid();
    const ofdm_resource_grid_t& modulation = page->get_modulation_view()->get_grid();
    // The mapping picture uses the block type's mapping value and the modulation picture uses the
    // key's item number. The current block draws as selection in both pictures.
    for (const auto& c : cases) {
        const auto at = cell_of(c.block);
        ASSERT_GE(at.first, 0) << c.block;
        EXPECT_EQ(mapping.cell(at.first, at.second), c.mapping) << c.block;
        EXPECT_EQ(modulation.cell(at.first, at.second), modulation_item_number(c.modulation)) << c.block;
    }
    // Cells no block uses go nowhere.
    const auto unused = cell_of(0xFFFFFFFEu).first >= 0 ? cell_of(0xFFFFFFFEu) : cell_of(0xFFFFFFFFu);
    ASSERT_GE(unused.first, 0);
    EXPECT_EQ(mapping.cell(unused.first, unused.second), 0);
    EXPECT_EQ(modulation.cell(unused.first, unused.second), 0);
    // The current block's cells count under its own key and "Selected": both have a legend row.
    std::vector<modulation_type_t> keys;
    // Block 4 keeps its 64QAM key in the legend list even though its cells draw as "Selected".
    modulation_items_of_blocks(*cfg(), keys);
    EXPECT_NE(std::find(keys.begin(), keys.end(), modulation_64qam), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), modulation_selected), keys.end());
}

// `get_map_builds` counts map builds. A refresh with no change and a block click must not add to
// it. One Boost Level edit adds exactly one build. A symbol count edit adds one and resizes both
// grids to 10 symbols.
TEST_F(ofdm_page, one_edit_builds_the_map_once_and_a_click_not_at_all)
{
    ui_ofdm_resource_mapping_widget_t* widget = page->get_mapping_widget();
    const int builds = page->get_map_builds();
    widget->refresh_from_cfg(); // nothing changed: the map stands
    settle();
    EXPECT_EQ(page->get_map_builds(), builds);

    // Row 2 of the block table is block 3. Its cells now draw as selection.
    emit widget->get_table()->sig_click(2); // block 3 selected: pictures change, the map does not
    settle();
    EXPECT_EQ(page->get_map_builds(), builds);
    const auto data1 = cell_of(3);
    EXPECT_EQ(page->get_mapping_view()->get_grid().cell(data1.first, data1.second), ofdm_mapping_selection);

    auto* boost = dynamic_cast<ui_line_widget_t*>(widget->get_field("Boost Level"));
    ASSERT_NE(boost, nullptr);
    type(boost, "2"); // one edit, both slots
    settle();
    EXPECT_EQ(page->get_map_builds(), builds + 1);
    // The basic tree's edits reach the pictures the same way: a fresh map, never a stale one.
    spin(page->get_basic_tree()->get_symbol_number(), 10);
    settle();
    EXPECT_EQ(page->get_map_builds(), builds + 2);
    EXPECT_EQ(page->get_mapping_view()->get_grid().get_symbols(), 10);
    EXPECT_EQ(page->get_modulation_view()->get_grid().get_symbols(), 10);
}

// The page's job builds the map and both grids; the GUI thread only takes them over and paints.
// What the GUI thread does per edit does not grow with the frame: the map and grid builders look
// at the stop request once per row or block of cells, so the GUI thread runs under a request of
// its own that counts looks, and an edit of a 16384 x 1000 frame makes it look no more often than
// one of 10 x 64 (a page that built them itself would look a thousand times more). The time it
// takes is reported by bench_custom_ofdm_page.
TEST_F(ofdm_page, the_gui_thread_work_per_edit_does_not_grow_with_the_frame)
{
    // The page is shown at a real size with the mapping tab current, so the counted paint is a
    // real one.
    page->resize(1000, 700);
    page->get_wave_widget()->get_tab_widget()->setCurrentWidget(page->get_mapping_view());
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ui_line_widget_t* phase = page->get_basic_tree()->get_initial_phase();
    int edits = 0; // every edit alternates its value, so each is a change
    // The frame is resized and settled before the counting scope opens, so the build for the size
    // change is not counted. Only one phase edit, its settle and the first paint are counted. The
    // lambda returns the number of looks.
    const auto gui_looks_per_edit = [&](int symbols, int subcarriers) {
        capture_stdout([&] {
            cfg()->settings.set_fft_length(subcarriers);
            cfg()->settings.set_frame_symbol_number(symbols);
        });
        page->get_basic_tree()->refresh_from_cfg();
        settle();
        const int builds = page->get_map_builds();
        dsq::lib_stop_request_t gui_request;
        gui_request.raise_at_look(0); // counts, never raises
        {
            // The scope makes `gui_request` the stop request this thread's builders look at, until
            // the block ends.
            const dsq::lib_stop_scope_t scope(&gui_request);
            capture_stdout([&] { type(phase, ++edits % 2 ? "10" : "20"); });
            settle();
            page->repaint(); // the first paint of the new pictures is part of it
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(page->get_map_builds(), builds + 1);
        EXPECT_EQ(page->get_mapping_view()->get_grid().get_subcarriers(), subcarriers);
        EXPECT_EQ(page->get_modulation_view()->get_grid().get_symbols(), symbols);
        return gui_request.looks();
    };
    const std::uint64_t small = gui_looks_per_edit(10, 64);
    const std::uint64_t large = gui_looks_per_edit(1000, 16384);
    // The large frame must not cost the GUI thread more looks than the small one.
    EXPECT_LE(large, small) << "looks of the GUI thread at a stop request during one edit of 16384 x 1000 cells";
}

// The job disables the setup while it builds; the field the user committed keeps the keyboard.
TEST_F(ofdm_page, an_edit_keeps_the_keyboard_focus_in_its_field)
{
    // The window must be active for `setFocus` to give real keyboard focus. The click on the first
    // child shows the basic tree.
    page->show();
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    emit page->get_navigation_tree()->itemClicked(page->get_navigation_tree()->topLevelItem(0)->child(0), 0);
    ui_line_edit_t* phase = page->get_basic_tree()->get_initial_phase()->line_edit;
    phase->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), phase);
    phase->selectAll();
    capture_stdout([&] {
        QTest::keyClicks(phase, "15");
        QTest::keyClick(phase, Qt::Key_Return);
    });
    // The pictures are still pending right after Return, so the focus check below runs after a
    // real job has disabled and enabled the setup again.
    EXPECT_TRUE(page->are_pictures_pending());
    settle();
    EXPECT_DOUBLE_EQ(cfg()->settings.get_initial_phase(), 15.0);
    EXPECT_EQ(QApplication::focusWidget(), phase);
}

// A new block name is written straight to the current block, and Update starts to pulse.
TEST_F(ofdm_page, a_block_name_change_pulses_update)
{
    EXPECT_FALSE(pulsing(*page));
    auto* name = dynamic_cast<ui_line_widget_t*>(page->get_mapping_widget()->get_field("Name"));
    ASSERT_NE(name, nullptr);
    type(name, "renamed");
    EXPECT_EQ(cfg()->resources.get_block_name(page->get_mapping_widget()->get_current_block()), "renamed");
    EXPECT_TRUE(pulsing(*page));
}

// A quick setup changes the configuration, both pictures, the tree and the block table right away.
// The I/Q previews keep the old frame until Update, and Update then stops the pulse.
TEST_F(ofdm_page, lte_downlink_changes_both_pictures_not_the_previews_and_pulses)
{
    capture_stdout([&] { quick_setup("LTE:Downlink")->trigger(); });
    settle();
    EXPECT_TRUE(pulsing(*page));
    EXPECT_EQ(shown_points(*page), k_wlan_frame_points);
    const int fft = cfg()->settings.get_fft_length();
    EXPECT_NE(fft, 64);
    EXPECT_EQ(page->get_mapping_view()->get_grid().get_subcarriers(), fft);
    EXPECT_EQ(page->get_modulation_view()->get_grid().get_subcarriers(), fft);
    EXPECT_EQ(page->get_basic_tree()->get_fft_length()->spin_box->value(), fft);
    EXPECT_NE(page->get_mapping_widget()->get_model()->rowCount(), 5);
    update_and_wait();
    EXPECT_FALSE(pulsing(*page));
    EXPECT_NE(shown_points(*page), k_wlan_frame_points);

    // Switching back gives the 64-subcarrier pictures and five block rows again, and pulses once
    // more.
    capture_stdout([&] { quick_setup("WLAN:IEEE 802.11a")->trigger(); });
    settle();
    EXPECT_TRUE(pulsing(*page));
    EXPECT_EQ(page->get_mapping_view()->get_grid().get_subcarriers(), 64);
    EXPECT_EQ(page->get_mapping_widget()->get_model()->rowCount(), 5);
}

// A suffix of "arb" in any letter case saves a waveform under the chosen name. Any other suffix is
// kept and saves a state file. A name with no suffix gets ".state" added. No case may show a
// message box.
TEST_F(ofdm_page, save_writes_a_waveform_for_arb_and_a_state_file_otherwise)
{
    cfg()->files.set_waveform_name("frame");
    temp_dir_t reference_dir;
    cfg_t reference;
    reference.files.set_waveform_name("frame");
    const struct {
        const char* name;
        bool arb;
        const char* written;
    } cases[] = {{"a.arb", true, "a.arb"},     {"b.Arb", true, "b.Arb"}, {"c.ARB", true, "c.ARB"},
                 {"d.state", false, "d.state"}, {"e.txt", false, "e.txt"}, {"f", false, "f.state"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        message_box_recorder_t boxes;
        file_dialog_stub_t dialog(QString::fromStdString(dir.file(c.name)));
        capture_stdout([&] {
            action(*page, "Save")->trigger();
            EXPECT_TRUE(window_test::wait_for_job(*page));
        });
        EXPECT_TRUE(boxes.records.isEmpty());
        const std::string written = file_bytes(dir.file(c.written));
        if (c.arb) {
            // The reference configuration gets the same waveform name and saves with the
            // configuration's own writer. The page's file must match it byte for byte.
            const std::string expected_path = reference_dir.file(c.name);
            capture_stdout([&] { EXPECT_TRUE(reference.save_waveform_file(expected_path)); });
            EXPECT_FALSE(written.empty());
            EXPECT_TRUE(written == file_bytes(expected_path)) << "the page's .ARB differs";
        } else {
            // "PK" is the ZIP signature that a state file begins with.
            EXPECT_EQ(written.substr(0, 2), "PK");
            dsq::protocol_state_file_t request;
            request.file_name = dir.file(c.written);
            // Loading must give back exactly one configuration of this page's type, with the
            // waveform name saved. `clear_cfg_list` then releases what was loaded.
            ASSERT_TRUE(request.load_state_file(dsq::create_protocol_config));
            ASSERT_EQ(request.cfg_list.size(), 1u);
            auto* recalled = dynamic_cast<cfg_t*>(request.cfg_list[0]);
            ASSERT_NE(recalled, nullptr);
            EXPECT_EQ(recalled->files.get_waveform_name(), "frame");
            request.clear_cfg_list();
        }
    }
}

TEST_F(ofdm_page, recall_adopts_own_state_files_and_a_foreign_one_changes_nothing)
{
    const std::string foreign = dir.file("foreign.state");
    {
        // A state file saved from another protocol's configuration has nothing this page can
        // adopt.
        std::unique_ptr<dsq::cfg_protocol_base_t> other = dsq::create_protocol_config(dsq::protocol_type::custom_iq);
        ASSERT_NE(other, nullptr);
        dsq::protocol_state_file_t request;
        request.file_name = foreign;
        request.cfg_list = {other.get()};
        ASSERT_TRUE(request.save_state_file());
    }
    cfg_t* before = cfg();
    {
        file_dialog_stub_t dialog(QString::fromStdString(foreign));
        message_box_recorder_t boxes;
        capture_stdout([&] {
            action(*page, "Recall")->trigger();
            ASSERT_TRUE(wait_for_results(*page));
        });
        // Refusing the file shows one message box. The page keeps its configuration object and
        // leaves no job running.
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].text,
                  "Cannot recall '" + QString::fromStdString(foreign) + "': it holds no configuration of this page.");
    }
    EXPECT_EQ(cfg(), before);
    EXPECT_FALSE(page->is_job_running());

    const std::string own = dir.file("own.state");
    capture_stdout([&] { quick_setup("LTE:Downlink")->trigger(); });
    cfg()->files.set_waveform_name("lte");
    // The LTE state with its own waveform name is saved, then Preset returns to 64 subcarriers, so
    // the recall below has visible changes to restore.
    ASSERT_TRUE(page->save_state_to_file(QString::fromStdString(own)));
    capture_stdout([&] { action(*page, "Preset")->trigger(); });
    EXPECT_EQ(cfg()->settings.get_fft_length(), 64);
    {
        file_dialog_stub_t dialog(QString::fromStdString(own));
        capture_stdout([&] {
            action(*page, "Recall")->trigger();
            ASSERT_TRUE(wait_for_results(*page));
        });
    }
    settle();
    // Recall adopts a new configuration object. The pictures and previews follow it and Update
    // does not pulse.
    EXPECT_NE(cfg(), before);
    EXPECT_EQ(cfg()->files.get_waveform_name(), "lte");
    EXPECT_NE(cfg()->settings.get_fft_length(), 64);
    EXPECT_EQ(page->get_mapping_view()->get_grid().get_subcarriers(), cfg()->settings.get_fft_length());
    EXPECT_NE(shown_points(*page), k_wlan_frame_points);
    EXPECT_FALSE(pulsing(*page));
    // The callback sits on the adopted configuration.
    cfg()->settings.set_initial_phase(12.0);
    EXPECT_TRUE(pulsing(*page));
}

// With 16384 subcarriers, oversampling 128 and 300 frames, the request is refused as too large.
// The previews are emptied, Update keeps pulsing and one "Error" box gives the reason.
TEST_F(ofdm_page, a_failed_generation_clears_the_previews_pulses_and_says_why)
{
    message_box_recorder_t boxes;
    capture_stdout([&] {
        cfg()->settings.set_fft_length(16384);
        cfg()->baseband.set_oversampling_ratio(128);
        cfg()->baseband.set_waveform_frame_number(300);
    });
    page->get_waveform_tree()->refresh_from_cfg();
    update_and_wait();
    EXPECT_EQ(shown_points(*page), 0);
    EXPECT_TRUE(pulsing(*page));
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].title, "Error");
    EXPECT_EQ(boxes.records[0].text, "The waveform is too large to generate. please reduce the Sampling Rate.");

    // Within the limit, the engine's reason: a reduction mask beyond the Nyquist frequency.
    capture_stdout([&] { action(*page, "Preset")->trigger(); });
    boxes.records.clear();
    // A mask point at 1e12 Hz passes the setter but fails in generation. The box then ends with
    // the engine's own reason.
    capture_stdout([&] {
        cfg()->baseband.set_cfr_enable(true);
        ASSERT_TRUE(cfg()->baseband.set_cfr_filter_mask({{0.0, 0.0}, {1e12, 0.0}}));
    });
    update_and_wait();
    EXPECT_EQ(shown_points(*page), 0);
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].text, "The waveform could not be generated: Crest Factor Reduction Failed!");
}

// While the job runs, the toolbar and the setup panel are disabled. Once the results show, the
// toolbar is enabled and the pulse stops.
TEST_F(ofdm_page, update_runs_one_job_at_a_time)
{
    capture_stdout([&] { quick_setup("LTE:Downlink")->trigger(); });
    capture_stdout([&] {
        action(*page, "Update")->trigger();
        EXPECT_TRUE(page->is_job_running());
        EXPECT_FALSE(page->get_tool_bar()->isEnabled());
        EXPECT_FALSE(page->get_setup_panel()->isEnabled());
        action(*page, "Update")->trigger(); // held: the toolbar is off until the results show
        ASSERT_TRUE(wait_for_results(*page));
    });
    EXPECT_TRUE(page->get_tool_bar()->isEnabled());
    EXPECT_FALSE(pulsing(*page));
    // After the pictures settle, the pool is drained and pending events are run, so the job's end
    // has reached the page before `is_job_running` is checked.
    settle(); // the LTE pictures waited for the generation
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->is_job_running());
}

TEST(ofdm_page_lifetime, closing_during_a_job_waits_for_it)
{
    capture_stdout([&] {
        auto* page = new ui_ofdm_page_t();
        page->get_ofdm_cfg()->update.setup_lte_downlink();
        page->get_ofdm_cfg()->baseband.set_waveform_frame_number(10);
        EXPECT_TRUE(page_view_test::close_during_update(page));
    });
    // Waits for any pool work the closed page left, so it ends before the next test.
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(ofdm_page, screenshots_of_each_navigation_entry_and_tab)
{
    capture_stdout([&] { quick_setup("LTE:Downlink")->trigger(); });
    settle();
    update_and_wait();
    page->resize(1400, 900);
    page->show();
    QTreeWidgetItem* top = page->get_navigation_tree()->topLevelItem(0);
    // Each shot pairs a navigation entry with a wave tab. The last entry leaves the mapping widget
    // in front, as the final check expects.
    const struct {
        QTreeWidgetItem* item;
        int tab;
        const char* name;
    } shots[] = {{top, 0, "ofdm_page_waveform_setup_iq"},
                 {top->child(0), 1, "ofdm_page_custom_ofdm_spectrum"},
                 {top->child(0)->child(0), 2, "ofdm_page_resource_mapping_mapping"},
                 {top->child(0)->child(0), 3, "ofdm_page_resource_mapping_modulation"}};
    for (const auto& shot : shots) {
        emit page->get_navigation_tree()->itemClicked(shot.item, 0);
        page->get_wave_widget()->get_tab_widget()->setCurrentIndex(shot.tab);
        // Settling before each screenshot makes the saved image show the finished pictures for
        // that tab.
        settle();
        QCoreApplication::processEvents();
        save_screenshot(page.get(), shot.name);
    }
    EXPECT_EQ(page->get_stacked_layout()->currentWidget(), page->get_mapping_widget());
}

} // namespace
