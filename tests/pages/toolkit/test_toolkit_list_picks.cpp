// Every list of the Toolkit tree picked as a user picks it, for the file type that shows it, and
// the code the configuration then stores.
#include "toolkit_test_support.h"
#include "tree_test_support.h"
#include "ui_toolkit_waveform_setup_tree.h"

#include "engines/toolkit/cfg_toolkit.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"

#include <gtest/gtest.h>

using namespace brimvale_test;
using namespace toolkit_test;

TEST(toolkit_list_picks, every_list_stores_its_code)
{
    temp_dir_t dir;
    const std::string path = dir.file("three.mat");
    mat_fixture::write(path, mat_fixture::file({mat_fixture::real_double("a", std::vector<double>(100, 0.5)),
                                                mat_fixture::real_double("b", std::vector<double>(200, 0.5)),
                                                mat_fixture::real_double("c", std::vector<double>(300, 0.5))}));
    dsq::cfg_toolkit_t cfg;
    ui_toolkit_waveform_setup_tree_t tree(&cfg);
    tree.refresh_from_cfg();
    {
        // The stub hands back the MAT file's path when the focus-in opens the file dialog. It
        // lives only for this block, so later dialogs are not answered with this path.
        file_dialog_stub_t dialog(QString::fromStdString(path));
        emit tree.get_source_file()->line_edit->sig_focus_in();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(cfg.get_mat_variable_count(), 3u);
    // Each list is passed as a getter, not a pointer, so the combo box is fetched only when its
    // entry is checked.
    const auto list = [](ui_combo_widget_t* row) { return [row]() -> QComboBox* { return row->combo_box; }; };
    // file_type(n) builds a step that picks source file type n: 0 is "Mat-File 5" for the I/Q
    // variable lists, 1 is "ASCII/CSV/DAT" for the text-file options.
    const auto file_type = [&tree](int type) {
        return [&tree, type] { pick(tree.get_source_file_type()->combo_box, type); };
    };
    // Byte order and signedness are set up with the ASCII type and then "Hexadecimal" data type
    // (code 1), so this step picks both before those lists are checked.
    const auto hexadecimal = [&tree, file_type] {
        file_type(1)();
        pick(tree.get_data_type()->combo_box, 1);
    };
    // Variable items show the name with its length, and their codes are the variables' indices in
    // file order.
    const std::vector<std::pair<QString, long long>> variables = {{"a (100)", 0}, {"b (200)", 1}, {"c (300)", 2}};
    const std::vector<std::pair<QString, long long>> no_yes = {{"No", 0}, {"Yes", 1}};
    expect_lists_store_codes(
        {
            {"Source File Type", list(tree.get_source_file_type()), {{"Mat-File 5", 0}, {"ASCII/CSV/DAT", 1}},
             [&cfg] { return cfg.get_source_file_type(); }},
            {"I Data", list(tree.get_i_data()), variables, [&cfg] { return cfg.get_i_data_index(); }, file_type(0)},
            {"Q Data", list(tree.get_q_data()), variables, [&cfg] { return cfg.get_q_data_index(); }, file_type(0)},
            {"Use Separate Q File", list(tree.get_separate_q_file()), no_yes,
             [&cfg] { return cfg.get_separate_q_file_enable(); }, file_type(1)},
            {"Swap IQ", list(tree.get_swap_iq()), no_yes, [&cfg] { return cfg.get_swap_iq_enable(); }, file_type(1)},
            {"Data Type", list(tree.get_data_type()), {{"Decimal", 0}, {"Hexadecimal", 1}},
             [&cfg] { return cfg.get_hexadecimal_enable(); }, file_type(1)},
            {"Big / Little Endian", list(tree.get_byte_order()), {{"Big Endian", 0}, {"Little Endian", 1}},
             [&cfg] { return cfg.get_little_endian_enable(); }, hexadecimal},
            {"Signed / Unsigned Number", list(tree.get_signedness()), {{"Signed", 0}, {"Unsigned", 1}},
             [&cfg] { return cfg.get_unsigned_number_enable(); }, hexadecimal},
            {"Mirror Spectrum", list(tree.get_mirror_spectrum()), {{"Off", 0}, {"On", 1}},
             [&cfg] { return cfg.get_mirror_spectrum_enable(); }},
        },
        &tree);
}
