// Feeds arbitrary bytes to the custom constellation text reader. A text that reads must write
// back to a text that reads to the same symbols, and whose own written form is stable; a refused
// text names a line that exists.
#include "ui_dialog_custom_constellation.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using dialog_t = ui_dialog_custom_constellation_t;
using kind_t = custom_constellation_recall_t::kind_t;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "constellation text property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const custom_constellation_recall_t read = dialog_t::text_to_points(text);
    if (read.kind == kind_t::bad_line) {
        check(read.line >= 0 && read.line < text.split(QLatin1Char('\n')).size(), "bad line exists");
        check(!read.error.isEmpty() && read.points.empty(), "bad line reason, no points");
        return 0;
    }
    if (read.kind != kind_t::ok) {
        check(read.points.empty(), "refused text gives no points");
        return 0;
    }
    check(!read.points.empty() && int(read.points.size()) <= dialog_t::k_max_point_lines, "point count");
    for (const custom_constellation_point_t& p : read.points)
        check(std::isfinite(p.i) && std::isfinite(p.q), "finite points");
    const QString written = dialog_t::points_to_text(read.points);
    const custom_constellation_recall_t again = dialog_t::text_to_points(written);
    check(again.kind == kind_t::ok && again.points.size() == read.points.size(), "written text reads");
    for (std::size_t k = 0; k < read.points.size(); ++k)
        check(again.points[k].symbol == read.points[k].symbol, "symbols kept");
    check(dialog_t::points_to_text(again.points) == written, "written form stable");
    dialog_t::validate_points(read.points);
    return 0;
}
