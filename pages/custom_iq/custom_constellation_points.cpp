// The dialog's steps on plain point lists: conversions to and from the symbol map, the checks of
// OK and the constellation text file.
#include "ui_dialog_custom_constellation.h"

#include "signal_lib/plib.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <cmath>
#include <set>

using dsq::lib_constellation_map_t;
using dsq::common_lib::lib_constellation_base_t;
using dsq::common_lib::plib_t;

namespace {

// Coordinates whose magnitude is below this are treated as rounding noise and set to exactly zero
// by snap_small_values.
constexpr double k_snap_floor = 1e-12;

// Looks up the text in the dialog's translation context, so these free functions share its
// translations.
QString tr_text(const char* text)
{
    return QCoreApplication::translate("ui_dialog_custom_constellation_t", text);
}

// A whole C-locale number (white space around it allowed) that is finite.
bool read_finite(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

// Recomputes magnitude and phase from i and q; call it after every change to i or q.
void custom_constellation_point_t::update_polar()
{
    mag = plib_t::get_complex_amplitude({i, q});
    phase = plib_t::get_complex_phase({i, q});
}

void custom_constellation_point_t::update_cartesian()
{
    // std::cos and std::sin take radians, so phase must be in radians here.
    i = mag * std::cos(phase);
    q = mag * std::sin(phase);
}

lib_constellation_map_t ui_dialog_custom_constellation_t::points_to_map(const custom_constellation_points_t& points)
{
    lib_constellation_map_t map;
    // A later point with the same symbol overwrites an earlier one; validate_points rejects
    // duplicate symbols before it builds a map.
    for (const custom_constellation_point_t& p : points)
        map[p.symbol] = {p.i, p.q};
    return map;
}

custom_constellation_points_t ui_dialog_custom_constellation_t::map_to_points(const lib_constellation_map_t& map)
{
    custom_constellation_points_t points;
    points.reserve(map.size());
    for (const auto& entry : map) {
        custom_constellation_point_t p;
        p.i = entry.second.real();
        p.q = entry.second.imag();
        p.symbol = entry.first;
        p.update_polar();
        points.push_back(p);
    }
    return points;
}

void ui_dialog_custom_constellation_t::snap_small_values(custom_constellation_points_t& points)
{
    for (custom_constellation_point_t& p : points) {
        // Points with both coordinates above the floor are skipped; otherwise each tiny coordinate
        // becomes 0, e.g. (1e-13, 0.7) becomes (0, 0.7), and the polar form is refreshed.
        if (std::fabs(p.i) > k_snap_floor && std::fabs(p.q) > k_snap_floor)
            continue;
        if (std::fabs(p.i) < k_snap_floor)
            p.i = 0;
        if (std::fabs(p.q) < k_snap_floor)
            p.q = 0;
        p.update_polar();
    }
}

QString ui_dialog_custom_constellation_t::validate_points(const custom_constellation_points_t& points)
{
    const std::size_t n = points.size();
    // The count is checked first, so 3 points are rejected before any symbol is examined.
    if (!plib_t::is_power_of_2(dsq::uint32(n)))
        return tr_text("The number of constellation symbols must be the power of 2.\nCurrent symbol number is %1.")
            .arg(qulonglong(n));
    std::set<unsigned int> seen;
    for (const custom_constellation_point_t& p : points) {
        // Checks run per point in list order and the first failure is reported; with 4 points,
        // symbol 4 reports the range 0 ~ 3.
        if (!seen.insert(p.symbol).second)
            return tr_text("Duplicate symbol definition of <%1> exists.").arg(p.symbol);
        if (p.symbol >= n)
            return tr_text("The definition of symbol <%1> is out of range.\nValid range: (0 ~ %2)")
                .arg(p.symbol)
                .arg(qulonglong(n - 1));
    }
    // Only the library's duplicate-point result is reported; an empty string means the points
    // passed.
    if (lib_constellation_base_t::check_constellation_map_validity(points_to_map(points)) ==
        lib_constellation_base_t::k_map_duplicate_point)
        return tr_text("Duplicate IQ definition exists.");
    return QString();
}

unsigned int ui_dialog_custom_constellation_t::free_symbol(const custom_constellation_points_t& points)
{
    std::set<unsigned int> used;
    for (const custom_constellation_point_t& p : points)
        used.insert(p.symbol);
    unsigned int symbol = 0;
    // The smallest symbol not in use, e.g. symbols {0, 1, 3} give 2.
    while (used.count(symbol))
        ++symbol;
    return symbol;
}

QString ui_dialog_custom_constellation_t::points_to_text(const custom_constellation_points_t& points)
{
    QString text;
    for (const custom_constellation_point_t& p : points)
        text += QStringLiteral("%1,%2,%3\n").arg(p.i).arg(p.q).arg(QString::number(p.symbol, 16));
    return text;
}

custom_constellation_recall_t ui_dialog_custom_constellation_t::text_to_points(const QString& text)
{
    custom_constellation_recall_t result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    int point_lines = 0;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty() && ++point_lines > k_max_point_lines) {
            result.kind = custom_constellation_recall_t::kind_t::too_large;
            return result;
        }
    custom_constellation_points_t points;
    // k counts every line, blank ones included, so the reported line is the zero-based position in
    // the whole text.
    for (int k = 0; k < lines.size(); ++k) {
        // trimmed also drops a trailing carriage return, so CRLF text parses too.
        const QString line = lines[k].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        custom_constellation_point_t p;
        bool symbol_ok = false;
        const char* error = nullptr;
        // Fields are tried in order and the first failure wins: "1.0,0.5" is incomplete, "0.7,x,1"
        // is a Q error; the symbol is hex, so "1f" is 31.
        if (fields.size() != 3)
            error = "Incomplete data";
        else if (!read_finite(fields[0], p.i))
            error = "Value 'I' parse error";
        else if (!read_finite(fields[1], p.q))
            error = "Value 'Q' parse error";
        else if (p.symbol = fields[2].trimmed().toUInt(&symbol_ok, 16), !symbol_ok)
            error = "Value 'Symbol' parse error";
        if (error) {
            result.kind = custom_constellation_recall_t::kind_t::bad_line;
            result.line = k;
            result.error = tr_text(error);
            return result;
        }
        p.update_polar();
        points.push_back(p);
    }
    // A text with no point lines reports no_points.
    if (points.empty())
        result.kind = custom_constellation_recall_t::kind_t::no_points;
    result.points = std::move(points);
    return result;
}
