// End to end through the Toolkit page: Tools > "Toolkit" in the program's main window, a MAT-5
// file chosen in the setup tree, Update, both previews, and Save ".ARB" giving the same file as
// the configuration writes on its own.
#include "curve_test_support.h"
#include "app_test_support.h"
#include "mat_file_builder.h"
#include "test_support.h"

#include "engines/toolkit/cfg_toolkit.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"
#include "pages/toolkit/ui_toolkit_page.h"
#include "pages/toolkit/ui_toolkit_waveform_setup_tree.h"

#include <QtCore/QVector>
#include <QtWidgets/QToolBar>

#include <cmath>
#include <fstream>

using namespace app_test;
using brimvale_test::file_bytes;

namespace {

TEST(e2e_toolkit, import_a_mat_file_preview_and_save_arb)
{
    brimvale_test::temp_dir_t dir;
    // A 1 x 3000 I row, a 1 x 3000 Q row and a matrix that is not offered as a row.
    const std::size_t n = 3000;
    std::vector<double> i_values(n), q_values(n);
    for (std::size_t k = 0; k < n; ++k) {
        i_values[k] = 0.8 * std::cos(0.02 * double(k));
        q_values[k] = 0.4 * std::sin(0.03 * double(k));
    }
    const std::string mat = dir.file("capture.mat");
    mat_fixture::write(mat, mat_fixture::file({mat_fixture::real_double("I", i_values),
                                               mat_fixture::real_double("Q", q_values),
                                               mat_fixture::matrix("m", {2, 2}, mat_fixture::class_double,
                                                                   {mat_fixture::mi_double,
                                                                    mat_fixture::raw(std::vector<double>(4, 1.0))})}));

    auto window = make_main_window();
    QAction* tools_toolkit = menu_action(*window, "&Tools", "Toolkit");
    ASSERT_NE(tools_toolkit, nullptr);
    tools_toolkit->trigger();
    auto* page = current_page<ui_toolkit_page_t>(*window);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    EXPECT_EQ(curve_x(page->get_iq_view()->get_i_curve()).size(), 0);

    // The source chosen through the tree's file field, I and Q picked in its lists.
    ui_toolkit_waveform_setup_tree_t* tree = page->get_setup_tree();
    {
        brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(mat));
        emit tree->get_source_file()->line_edit->sig_focus_in();
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog.requests.size(), 1);
        ASSERT_TRUE(wait_for_job(*page)); // the file is read as the page's job
    }
    ui_combo_box_t* q_list = tree->get_q_data()->combo_box;
    ASSERT_EQ(q_list->count(), 3);
    EXPECT_EQ(q_list->itemText(1), "Q (3000)");
    EXPECT_EQ(q_list->itemText(2), "m (2x2)");
    q_list->setCurrentIndex(1);
    emit q_list->activated(1);
    tree->get_sample_rate()->line_edit->setText("10");
    emit tree->get_sample_rate()->line_edit->editingFinished();
    tree->get_waveform_name()->line_edit->setText("capture");
    emit tree->get_waveform_name()->line_edit->editingFinished();
    EXPECT_EQ(tree->get_number_of_points()->line_edit->text(), "3000");

    toolbar_action(*page, "Update")->trigger();
    ASSERT_TRUE(wait_for_job(*page));

    // Both previews hold the samples that a configuration of the same settings builds by itself.
    dsq::cfg_toolkit_t alone;
    ASSERT_TRUE(alone.load_mat_file(mat));
    alone.set_q_data_index(1);
    alone.set_sample_rate(10e6);
    alone.set_waveform_name("capture");
    alone.build_iq_data();
    const dsq::lib_iq_data_arr_t& built = alone.get_iq_data_ref();
    ASSERT_EQ(built.size(), n);
    const QVector<double>& shown_i = curve_y(page->get_iq_view()->get_i_curve());
    const QVector<double>& shown_q = curve_y(page->get_iq_view()->get_q_curve());
    ASSERT_EQ(shown_i.size(), int(n));
    ASSERT_EQ(shown_q.size(), int(n));
    for (std::size_t k = 0; k < n; ++k) {
        ASSERT_EQ(shown_i[int(k)], built[k].real()) << k;
        ASSERT_EQ(shown_q[int(k)], built[k].imag()) << k;
    }
    // Shapes of the source survive (I a cosine, Q a sine of other rate), scaled alike.
    EXPECT_NEAR(shown_i[0] / shown_i[500], i_values[0] / i_values[500], 1e-9);
    EXPECT_NEAR(shown_q[700] / shown_i[0], q_values[700] / i_values[0], 1e-9);
    const QVector<double>& spectrum = curve_x(page->get_fft_view()->get_curve());
    ASSERT_FALSE(spectrum.isEmpty());
    EXPECT_NEAR(spectrum.front(), -5e6, 1e4); // over -fs/2 .. fs/2 at 10 MHz
    EXPECT_NEAR(spectrum.back(), 5e6, 1e4);

    // Save ".ARB": the file equals what a configuration of the same settings writes by itself.
    const std::string saved = dir.file("capture.ARB");
    {
        brimvale_test::message_box_recorder_t boxes;
        brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(saved));
        toolbar_action(*page, "Save")->trigger();
        ASSERT_TRUE(wait_for_job(*page));
        EXPECT_TRUE(boxes.records.isEmpty());
    }
    brimvale_test::temp_dir_t alone_dir; // the same file name: the header carries it
    const std::string expected = alone_dir.file("capture.ARB");
    ASSERT_TRUE(alone.save_waveform_file(expected));
    const std::string bytes = file_bytes(saved);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == file_bytes(expected)) << "the page's .ARB differs from the configuration's own";
    window->close();
}

TEST(e2e_toolkit, home_opens_the_page_and_its_state_file_recalls_into_a_new_one)
{
    brimvale_test::temp_dir_t dir;
    const std::string source = dir.file("two columns.csv");
    {
        std::ofstream out(source);
        for (int k = 0; k < 700; ++k)
            out << std::cos(0.1 * k) << "," << std::sin(0.1 * k) << "\n";
    }
    auto window = make_main_window();
    window->addTabPage("Toolkit"); // the Home page's "Toolkit" square
    auto* page = current_page<ui_toolkit_page_t>(*window);
    ASSERT_NE(page, nullptr);
    ui_toolkit_waveform_setup_tree_t* tree = page->get_setup_tree();
    tree->get_source_file_type()->combo_box->setCurrentIndex(1);
    emit tree->get_source_file_type()->combo_box->activated(1);
    {
        brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(source));
        emit tree->get_source_file()->line_edit->sig_focus_in();
        QCoreApplication::processEvents();
        ASSERT_TRUE(wait_for_job(*page));
    }
    tree->get_oversampling_ratio()->spin_box->setValue(2);
    emit tree->get_oversampling_ratio()->spin_box->editingFinished();
    const std::string state = dir.file("toolkit.state");
    {
        brimvale_test::message_box_recorder_t boxes;
        brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(state));
        toolbar_action(*page, "Save")->trigger();
        ASSERT_TRUE(wait_for_job(*page));
        EXPECT_TRUE(boxes.records.isEmpty());
    }

    // The recall replaces the tabs by a Toolkit page that imports the recalled settings.
    window->recall(QString::fromStdString(state));
    ASSERT_TRUE(window_test::wait_for_recall(*window));
    auto* recalled = current_page<ui_toolkit_page_t>(*window);
    ASSERT_NE(recalled, nullptr);
    ASSERT_TRUE(wait_for_job(*recalled));
    EXPECT_EQ(recalled->get_toolkit_cfg()->get_ascii_file_path(), source);
    EXPECT_EQ(recalled->get_toolkit_cfg()->get_oversampling_ratio(), 2u);
    EXPECT_EQ(curve_x(recalled->get_iq_view()->get_i_curve()).size(), 1400);
    EXPECT_EQ(recalled->get_setup_tree()->get_source_file_type()->combo_box->currentText(), "ASCII/CSV/DAT");
    window->close();
}

} // namespace
