// Every list of the Custom IQ panels picked as a user picks it, in the modulation family that
// shows it, and the code the engine then stores.
#include "gui_test_support.h"
#include "test_support.h"
#include "tree_test_support.h"
#include "ui_basic_box.h"
#include "ui_data_source_box.h"
#include "ui_dialog_custom_constellation.h"
#include "ui_filter_box.h"
#include "ui_lfm_info_view.h"
#include "ui_modulation_box.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "files_io/plib_func.h"
#include "ui_combo_box.h"
#include "ui_combo_widget.h"
#include "ui_line_edit.h"
#include "ui_radio_button.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

using namespace brimvale_test;
using dsq::common_lib::plib_func_t;

namespace {

using items_t = std::vector<std::pair<QString, long long>>;

// The items of a list whose codes are the shared modulation codes.
items_t named(std::initializer_list<std::pair<const char*, int>> entries)
{
    // Widens each int code to long long, the code type of items_t.
    items_t items;
    for (const auto& entry : entries)
        items.emplace_back(entry.first, entry.second);
    return items;
}

} // namespace

// Builds the four panels on one cfg. expect_lists_store_codes then picks the items of each row's
// list and compares the row's engine getter with each item's code. A row's family action shows the
// list before its items are picked.
TEST(custom_iq_list_picks, every_panel_list_stores_its_code)
{
    dsq::cfg_custom_iq_t cfg;
    dsq::custom_iq_t* engine = cfg.get_engine();
    ui_basic_box_t basic(&cfg, nullptr);
    basic.set_cfg(&cfg);
    ui_data_source_box_t source(&cfg, nullptr);
    source.set_cfg(&cfg);
    ui_modulation_box_t modulation(&cfg, nullptr);
    // The modulation box takes its cfg through recall, the other panels through set_cfg.
    modulation.recall(&cfg);
    ui_filter_box_t filter(&cfg, nullptr);
    filter.set_cfg(&cfg);

    // A bits file and a dialog stub answering with its path let the User File item get a file
    // without a real dialog. The check after the table expects exactly one request in all.
    temp_dir_t dir;
    const QString bits_file = QString::fromStdString(dir.file("bits.txt"));
    {
        QFile file(bits_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0110");
    }
    file_dialog_stub_t user_file(bits_file);

    // box wraps a fixed list in a getter, and family(id) clicks family button id. apsk_qam(type)
    // shows family 0 and selects the named APSK & QAM entry, so each filter row runs under that
    // modulation.
    const auto box = [](QComboBox* list) { return [list] { return list; }; };
    const auto family = [&modulation](int id) { return [&modulation, id] { modulation.family_buttons[id]->click(); }; };
    const auto apsk_qam = [&modulation, family](const char* type) {
        return [&modulation, family, type] {
            family(0)();
            QComboBox* list = modulation.apsk_qam_list->combo_box;
            pick(list, list->findText(type));
        };
    };
    // Codes do not follow list order: Gaussian, listed second, is code 3.
    const items_t filters = {{"None", 0}, {"Gaussian", 3}, {"Raised Cosine", 1}, {"Root Cosine", 2}, {"Half Sine", 4}};
    expect_lists_store_codes(
        {
            {"Mirror Spectrum", box(basic.mirror_list), {{"Off", 0}, {"On", 1}},
             [engine] { return engine->get_mirror_spectrum_enable(); }},
            {"Data Source", box(source.source_list),
             {{"PN7", 0}, {"PN9", 1}, {"PN15", 2}, {"PN23", 3}, {"PN31", 4}, {"User File", 5},
              {"Custom Bit Pattern", 6}},
             [engine] { return engine->get_data_source_type(); }, family(0), {"Custom Bit Pattern"}},
            {"APSK & QAM", box(modulation.apsk_qam_list->combo_box),
             named({{"2ASK", 0},    {"PR-ASK", 1},     {"BPSK", 2},     {"OQPSK", 4},   {"QPSK", 3},
                    {"8PSK", 5},    {"DBPSK", 7},      {"DQPSK", 8},    {"PI/4-DQPSK", 9}, {"D8PSK", 10},
                    {"PI/8-D8PSK", 11}, {"16APSK", 13}, {"32APSK", 14}, {"8QAM", 16},   {"16QAM", 17},
                    {"32QAM", 18},  {"64QAM", 19},     {"128QAM", 20},  {"256QAM", 21}, {"512QAM", 22},
                    {"1024QAM", 23}, {"2048QAM", 24},  {"4096QAM", 25}}),
             [engine] { return engine->get_apsk_qam_modulation(); }, family(0)},
            {"MFSK", box(modulation.mfsk_list->combo_box),
             named({{"2FSK", 26}, {"4FSK", 28}, {"8FSK", 29}, {"16FSK", 30}, {"MSK", 27}}),
             [engine] { return engine->get_mfsk_modulation(); }, family(1)},
            {"Multitone mode", box(modulation.multitone_mode_list->combo_box), {{"Low Pass Mode", 0}, {"Band Mode", 1}},
             [engine] { return engine->get_multitone_mode(); }, family(2)},
            {"LFM mode", box(modulation.lfm_mode_list->combo_box), {{"Chirp", 0}, {"Customized Chirp", 1}},
             [engine] { return engine->get_lfm_mode(); }, family(4)},
            {"LFM sweep type", box(modulation.lfm_view->sweep_type_box->combo_box),
             {{"Triangle", 0}, {"Up", 1}, {"Down", 2}}, [engine] { return engine->get_lfm_sweep_type(); }, family(4)},
            // Half Sine shapes OQPSK alone, which takes no Gaussian filter.
            {"Filter Type, QPSK", box(filter.type_list), filters, [engine] { return engine->get_filter_type(); },
             apsk_qam("QPSK"), {}, {"Half Sine"}},
            {"Filter Type, OQPSK", box(filter.type_list), filters, [engine] { return engine->get_filter_type(); },
             apsk_qam("OQPSK"), {}, {"Gaussian"}},
        });
    EXPECT_EQ(user_file.requests.size(), 1);
    // Modulation owns five lists (APSK & QAM, MFSK, multitone mode, LFM mode, sweep type) and each
    // other panel one, matching the rows, so a new list fails here until it gets a row.
    for (const QWidget* panel : std::initializer_list<const QWidget*>{&basic, &source, &modulation, &filter})
        EXPECT_EQ(panel->findChildren<QComboBox*>().size(),
                  panel == &modulation ? 5 : 1); // no list left out of the table
}

// The presets of the custom constellation editor: each loads the constellation it names.
TEST(custom_iq_list_picks, constellation_presets_load_their_modulation)
{
    dsq::cfg_custom_iq_t cfg;
    ui_dialog_custom_constellation_t dialog(&cfg, nullptr);
    // Expected texts are 'Preset_' plus each code's modulation name from plib_func_t.
    items_t presets;
    // The codes follow the APSK & QAM list's order (OQPSK 4 before QPSK 3) but leave out PR-ASK,
    // code 1, which has no preset.
    for (int code : {0, 2, 4, 3, 5, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25})
        presets.emplace_back("Preset_" + QString::fromStdString(plib_func_t::get_modulation_type_name(code)), code);
    // Maps the dialog's name edit back to a code, so a pick counts only when the name edit shows
    // the preset's modulation.
    const auto loaded = [&dialog] {
        return plib_func_t::get_modulation_type_by_name(dialog.get_name_edit()->text().toStdString());
    };
    const auto box = [&dialog]() -> QComboBox* { return dialog.get_preset_box(); };
    expect_lists_store_codes({{"presets", box, presets, loaded}}, &dialog);
    // The last pick, 2ASK, loads its two points.
    EXPECT_EQ(dialog.get_points().size(), 2u);
}
