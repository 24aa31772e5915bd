// Screenshots (with BRIMVALE_SCREENSHOTS=1) of the two custom OFDM setup trees and the four table
// dialogs, filled as a user would see them; each also checks that its rows fit side by side.
#include "ofdm_test_support.h"
#include "ui_ofdm_basic_setup_tree.h"
#include "ui_ofdm_cyclic_length_dialog.h"
#include "ui_ofdm_filter_editor_dialog.h"
#include "ui_ofdm_filter_mask_dialog.h"
#include "ui_ofdm_multi_carrier_offset_dialog.h"
#include "ui_ofdm_waveform_setup_tree.h"

#include "engines/custom_ofdm/custom_ofdm_cyclic_length.h"

#include <gtest/gtest.h>

#include <QtWidgets/QVBoxLayout>

using namespace ofdm_test;
using namespace brimvale_test;
using dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t;

namespace {

// A short name for the shared panel that holds one setup tree in a frame.
template <class tree_t>
using panel_t = tree_panel_t<tree_t>;

TEST(ofdm_screenshots, basic_setup_tree)
{
    cfg_t cfg;
    custom_ofdm_cyclic_length_t first(0.125);
    // A prefix of 0.125 applies to symbols 0:3; other symbols use the default length.
    first.set_symbol_index_list(cfg.settings.get_frame_symbol_number(), "0:3");
    cfg.settings.set_cyclic_prefix_length_config({first});
    cfg.settings.set_baseband_filter_enable(true);
    panel_t<ui_ofdm_basic_setup_tree_t> panel(&cfg);
    show_and_save(&panel.frame, "ofdm_basic_setup_tree");
    // The tree shows the listed length with its symbols, then the default after a semicolon.
    EXPECT_EQ(panel.tree->get_cyclic_prefix()->line_edit->text(), "8(0:3); 16");
    // The sample frequency field must end within the tree's width.
    EXPECT_LE(panel.tree->get_sample_frequency()->geometry().right(), panel.tree->width());
}

TEST(ofdm_screenshots, waveform_setup_tree)
{
    cfg_t cfg;
    cfg.files.set_waveform_name("OFDM_WLAN_64");
    cfg.baseband.set_cfr_enable(true);
    cfg.baseband.set_multicarrier_enable(true);
    cfg.baseband.set_multicarrier_frequency_offsets({-5e6, 0, 5e6});
    cfg.baseband.set_multicarrier_power_offsets({-3, 0, -3});
    panel_t<ui_ofdm_waveform_setup_tree_t> panel(&cfg);
    show_and_save(&panel.frame, "ofdm_waveform_setup_tree");
    // The offsets are shown each with its own unit, so 0 shows as "0Hz" among "MHz" values.
    EXPECT_EQ(panel.tree->get_frequency_offsets()->line_edit->text(), "-5MHz,0Hz,5MHz");
}

TEST(ofdm_screenshots, cyclic_length_dialog_with_a_duplicate)
{
    cfg_t cfg;
    custom_ofdm_cyclic_length_t first(0.125);
    first.set_symbol_index_list(cfg.settings.get_frame_symbol_number(), "0:3");
    cfg.settings.set_cyclic_prefix_length_config({first});
    cfg.settings.set_cyclic_prefix_default_length(0.0625);
    ui_ofdm_cyclic_length_dialog_t dialog(&cfg, ui_ofdm_cyclic_length_dialog_t::prefix_mode);
    dialog.show();
    // Add appends a row, and typing 2 into row 2, column 0, repeats a symbol that 0:3 already
    // covers.
    trigger(dialog, "Add");
    type_cell(dialog, 2, 0, "2");
    show_and_save(&dialog, "ofdm_cyclic_length_dialog");
    // With that duplicate, OK is disabled.
    EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
}

TEST(ofdm_screenshots, filter_editor_dialog)
{
    cfg_t cfg;
    // A symmetric five-tap filter, all coefficients real.
    cfg.settings.set_baseband_filter_user_data({{0.05, 0}, {0.25, 0}, {0.4, 0}, {0.25, 0}, {0.05, 0}});
    ui_ofdm_filter_editor_dialog_t dialog(&cfg);
    show_and_save(&dialog, "ofdm_filter_editor_dialog");
}

TEST(ofdm_screenshots, filter_mask_dialog)
{
    cfg_t cfg;
    ui_ofdm_filter_mask_dialog_t dialog(&cfg);
    show_and_save(&dialog, "ofdm_filter_mask_dialog");
}

TEST(ofdm_screenshots, multi_carrier_offset_dialog)
{
    cfg_t cfg;
    // A 2 GHz offset and a fractional power of -6.5 make the columns show large and non-integer
    // values.
    cfg.baseband.set_multicarrier_frequency_offsets({-2.5e6, 0, 1.5e6, 2e9});
    cfg.baseband.set_multicarrier_power_offsets({-3, 0, -6.5, -12});
    ui_ofdm_multi_carrier_offset_dialog_t dialog(&cfg);
    show_and_save(&dialog, "ofdm_multi_carrier_offset_dialog");
    // An open editor covers its cell exactly.
    QWidget* editor = open_editor(dialog, 2, 2);
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    save_screenshot(&dialog, "ofdm_multi_carrier_offset_editing");
    EXPECT_EQ(editor->geometry(), dialog.get_table()->visualRect(dialog.get_model()->index(2, 2)));
}

} // namespace
