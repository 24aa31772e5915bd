/*
 * Holds a dotted version text that may end in "_BETA" and compares two of them field by field as
 * unsigned numbers. get_version_numbers parses a suffix-free copy. _compare needs both texts to
 * parse into the same nonzero number of fields and gives the sign of the first difference, which
 * the equal, greater and less tests build on.
 */
#include "lib_version_manager.h"

#include "cfg_custom_ofdm_common.h"
#include "lib_report.h"

namespace dsq {
namespace common_lib {

namespace {
const std::string k_beta_suffix = "_BETA";

// True only for a text ending in exactly "_BETA"; a text shorter than the suffix fails the size
// test before compare is reached.
bool ends_with_beta(const std::string& text)
{
    return text.size() >= k_beta_suffix.size() &&
           text.compare(text.size() - k_beta_suffix.size(), k_beta_suffix.size(), k_beta_suffix) == 0;
}
} // namespace

lib_version_manager_t::lib_version_manager_t() : version_("1.0.0.0.0_BETA") {}

lib_version_manager_t::lib_version_manager_t(std::string version) : version_(std::move(version)) {}

bool lib_version_manager_t::is_beta_version() const
{
    return ends_with_beta(version_);
}

void lib_version_manager_t::remove_beta_suffix()
{
    if (ends_with_beta(version_))
        version_.erase(version_.size() - k_beta_suffix.size());
}

// Parses a copy, so version_ keeps its suffix: "1.2.3_BETA" gives {1, 2, 3}. A field that does not
// parse or is negative empties numbers and returns false, so no partial list is left behind.
bool lib_version_manager_t::get_version_numbers(std::vector<uint32>& numbers) const
{
    using custom_ofdm_mod::cfg_custom_ofdm_common_t;
    numbers.clear();
    lib_version_manager_t plain(version_);
    plain.remove_beta_suffix();
    std::vector<std::string> fields;
    cfg_custom_ofdm_common_t::_split_string(plain.version_, fields, '.');
    for (const auto& field : fields) {
        std::int32_t value = 0;
        if (!cfg_custom_ofdm_common_t::_string_to_int(field, value) || value < 0) {
            numbers.clear();
            return false;
        }
        numbers.push_back(uint32(value));
    }
    return true;
}

bool lib_version_manager_t::is_same_version_format(const lib_version_manager_t& other) const
{
    std::vector<uint32> mine, theirs;
    get_version_numbers(mine);
    other.get_version_numbers(theirs);
    // An unparsable text leaves its list empty and so never shares a format; equal sizes keep the
    // indexing in _compare in range.
    return !mine.empty() && mine.size() == theirs.size();
}

bool lib_version_manager_t::is_version_equal(const lib_version_manager_t& other) const
{
    int order = 0;
    // The beta flags must match too: "1.2_BETA" and "1.2" have order 0 but are not equal.
    return _compare(other, order) && is_beta_version() == other.is_beta_version() && order == 0;
}

bool lib_version_manager_t::_compare(const lib_version_manager_t& other, int& order) const
{
    order = 0;
    if (!is_same_version_format(other))
        return false;
    std::vector<uint32> mine, theirs;
    get_version_numbers(mine);
    other.get_version_numbers(theirs);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i] != theirs[i]) {
            order = mine[i] > theirs[i] ? 1 : -1;
            break;
        }
    }
    return true;
}

bool lib_version_manager_t::is_version_greater(const lib_version_manager_t& other) const
{
    int order = 0;
    if (!_compare(other, order)) {
        report_line("lib_version_manager_t::is_version_greater Report : Different Version Format!");
        return false;
    }
    // Order 0, equal numbers, also gives true here, and the beta flag is not looked at.
    return order >= 0;
}

bool lib_version_manager_t::is_version_less(const lib_version_manager_t& other) const
{
    int order = 0;
    if (!_compare(other, order)) {
        report_line("lib_version_manager_t::is_version_greater Report : Different Version Format!");
        return false;
    }
    return order <= 0;
}

} // namespace common_lib
} // namespace dsq
