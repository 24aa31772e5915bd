#pragma once
// Source files for the Toolkit page suites (ASCII columns and MAT-5 files written by the test).
#include "../../engines/toolkit/mat_file_builder.h"
#include "curve_test_support.h"
#include "gui_test_support.h"
#include "page_view_test_support.h"
#include "test_support.h"
#include "ui_toolkit_page.h"

#include "files_io/protocol_state_file.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_plot_item.h"
#include "gui/vchart/ui_vchart_plot_widget.h"
#include "gui/vchart/ui_vchart_view_box.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace toolkit_test {

// `lines` lines "i,q" of a slow tone (values in -1..1, so the built peak is known).
inline void write_ascii(const std::string& path, std::size_t lines)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    for (std::size_t n = 0; n < lines; ++n)
        std::fprintf(file, "%.4f,%.4f\n", std::cos(0.01 * double(n)), std::sin(0.01 * double(n)));
    std::fclose(file);
}

// A MAT-5 file of one 1 x n row "i" and one 1 x n row "q" of a tone.
inline void write_mat_iq(const std::string& path, std::size_t n)
{
    std::vector<double> i(n), q(n);
    for (std::size_t k = 0; k < n; ++k) {
        i[k] = 0.5 * std::cos(0.05 * double(k));
        q[k] = 0.5 * std::sin(0.05 * double(k));
    }
    mat_fixture::write(path, mat_fixture::file({mat_fixture::real_double("i", i), mat_fixture::real_double("q", q)}));
}

// A ".state" file at path holding cfg alone; false when it was not written.
inline bool write_state_file(const std::string& path, dsq::cfg_protocol_base_t& cfg)
{
    dsq::protocol_state_file_t request;
    request.file_name = path;
    request.cfg_list = {&cfg};
    return request.save_state_file();
}

inline vchart_range_t x_range(ui_vchart_plot_widget_t* plot)
{
    return plot->get_plot_item()->get_view_box()->get_x_range();
}

// The empty previews of a page without an import: no curve, the default ranges (span: the spectrum's).
inline bool previews_empty(const ui_page_base_t& page, double span)
{
    return page_view_test::shown_points(page) == 0 && curve_x(page.get_iq_view()->get_q_curve()).isEmpty() &&
           curve_x(page.get_fft_view()->get_curve()).isEmpty() &&
           x_range(page.get_iq_view()->get_i_plot()) == vchart_range_t(0, 200) &&
           x_range(page.get_fft_view()->get_plot()) == vchart_range_t(-span / 2, span / 2);
}

} // namespace toolkit_test
