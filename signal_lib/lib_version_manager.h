#pragma once
// Dotted version texts ("1.2.3", optionally ending in "_BETA") and their comparison.
#include "lib_types.h"

#include <string>

namespace dsq {
namespace common_lib {

class lib_version_manager_t {
public:
    lib_version_manager_t();
    explicit lib_version_manager_t(std::string version);

    const std::string& get_version() const { return version_; }
    void set_version(const std::string& version) { version_ = version; }

    bool is_beta_version() const;
    void remove_beta_suffix();
    bool get_version_numbers(std::vector<uint32>& numbers) const;
    bool is_same_version_format(const lib_version_manager_t& other) const;
    bool is_version_equal(const lib_version_manager_t& other) const;
    bool is_version_greater(const lib_version_manager_t& other) const;
    bool is_version_less(const lib_version_manager_t& other) const;

private:
    // Sign of the first differing field (+1, -1) or 0; false when the formats differ.
    bool _compare(const lib_version_manager_t& other, int& order) const;

    std::string version_;
};

} // namespace common_lib
} // namespace dsq
