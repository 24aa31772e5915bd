#pragma once
// Enumerations are stored in state files as words: one immutable table per enumeration from value
// to text. Text to value is get_enum_value; value to text never throws through get_enum_text.
#include <map>
#include <string>

namespace dsq {
namespace common_lib {

class lib_xml_common_t {
public:
    // The smallest key whose text equals text (same bytes, case-sensitive, no trimming) goes into
    // target: true. Otherwise false and target unchanged; an empty table also prints the warning
    // "lib_xml_common_t::get_enum_value Warning : Empty enum string mapping!".
    template <typename enum_t>
    static bool get_enum_value(const std::map<enum_t, std::string>& table, const std::string& text,
                               enum_t& target)
    {
        if (table.empty()) {
            _report_empty_table();
            return false;
        }
        for (const auto& entry : table) {
            if (entry.second == text) {
                target = entry.first;
                return true;
            }
        }
        return false;
    }

    // The text of value: true. A value without text gives false and an empty text (callers report
    // with their own names).
    template <typename enum_t>
    static bool get_enum_text(const std::map<enum_t, std::string>& table, const enum_t& value,
                              std::string& text)
    {
        const auto found = table.find(value);
        if (found == table.end()) {
            text.clear();
            return false;
        }
        text = found->second;
        return true;
    }

private:
    static void _report_empty_table();
};

} // namespace common_lib
} // namespace dsq
