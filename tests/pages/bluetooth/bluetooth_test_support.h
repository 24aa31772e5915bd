#pragma once
// A Bluetooth tree on a real configuration, with its rows found by caption and the
// configuration's change reports counted (the shared fixture of tree_test_support.h).
#include "gui_test_support.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace bluetooth_test {

template <class tree_t>
using tree_fixture_t = brimvale_test::cfg_tree_fixture_t<tree_t>;

using list_items_t = std::vector<std::pair<QString, long long>>;

inline const list_items_t& on_off_items()
{
    static const list_items_t items = {{"Off", 0}, {"On", 1}};
    return items;
}

// A parameter tree with the lists both trees share, the drift rates excepted. Its "State" rows:
// frequency drift, then dirty transmitter ("On" opens its dialog).
template <class tree_t>
class param_tree_fixture_t : public tree_fixture_t<tree_t> {
protected:
    std::function<QComboBox*()> list(const char* caption, int nth = 0)
    {
        return [this, caption, nth] { return static_cast<QComboBox*>(this->combo(caption, nth)->combo_box); };
    }
    std::vector<brimvale_test::list_case_t> shared_lists()
    {
        auto& cfg = this->cfg;
        return {
            {"I/Q Map", list("I/Q Map"), {{"Normal", 0}, {"Invert", 1}}, [&cfg] { return cfg.get_iq_map(); }},
            {"Bursting Active", list("Bursting Active"), on_off_items(), [&cfg] { return cfg.get_bursting_active(); }},
            {"drift state", list("State", 0), on_off_items(), [&cfg] { return cfg.get_frequency_drift_state(); }},
            {"drift type", list("Type"), {{"Linear", 0}, {"Sine", 1}},
             [&cfg] { return cfg.get_frequency_drift_type(); }},
            {"dirty transmitter state", list("State", 1), on_off_items(),
             [&cfg] { return cfg.get_dirty_transmitter_state(); }, {}, {"On"}},
        };
    }
};

} // namespace bluetooth_test
