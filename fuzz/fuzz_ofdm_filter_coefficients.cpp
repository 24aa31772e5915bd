// Feeds arbitrary bytes to the reader of user-defined filter coefficient files. A text that reads
// gives finite coefficients with imaginary part 0, whose exported form reads back to as many
// coefficients and exports again unchanged; a refused text leaves the list as it was.
#include "ui_ofdm_filter_editor_dialog.h"

#include <QtCore/QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using dialog_t = ui_ofdm_filter_editor_dialog_t;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "filter coefficient text property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > std::size_t(dialog_t::k_max_file_bytes))
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const dsq::lib_iq_data_arr_t before = {{7.0, 0.0}};
    dsq::lib_iq_data_arr_t read = before;
    if (!dialog_t::parse_import_text(text, read)) {
        check(read == before, "refused text keeps the list");
        return 0;
    }
    check(!read.empty(), "a read text holds a coefficient");
    for (const auto& value : read)
        check(std::isfinite(value.real()) && value.imag() == 0.0, "finite real coefficients");
    const QString written = dialog_t::export_text(read);
    dsq::lib_iq_data_arr_t again;
    check(dialog_t::parse_import_text(written, again) && again.size() == read.size(), "exported text reads");
    check(dialog_t::export_text(again) == written, "exported form stable");
    return 0;
}
