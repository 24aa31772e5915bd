#pragma once
// What every facet of the custom OFDM configuration shares: the engine it works on (not owned)
// and the change function of its configuration, with the one notification rule: a setter whose
// argument equals the stored value (doubles within 1e-12) calls nothing, and a change is
// reported exactly when something stored changed.
#include "custom_ofdm_baseband_signal_process.h"

#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

namespace dsq {
namespace custom_ofdm_mod {

using cfg_change_function_t = std::function<void(bool)>;

class cfg_custom_ofdm_facet_t {
public:
    cfg_custom_ofdm_facet_t(custom_ofdm_baseband_signal_process_t* engine_, cfg_change_function_t change_)
        : engine(engine_), change(std::move(change_))
    {
    }

    template <typename value_t>
    static bool is_same_value(const value_t& a, const value_t& b)
    {
        if constexpr (std::is_floating_point<value_t>::value)
            return a == b || std::fabs(a - b) < 1e-12;
        else
            return a == b;
    }

protected:
    void notify() const
    {
        if (change)
            change(true);
    }

    // Stores request through store unless it equals read(); notifies when read() then differs.
    template <typename value_t, typename read_t, typename store_t>
    void set_on_change(const value_t& request, read_t read, store_t store) const
    {
        const value_t before = read();
        if (is_same_value(request, before))
            return;
        store(request);
        if (!is_same_value(before, static_cast<value_t>(read())))
            notify();
    }

    // Runs store (which returns whether it accepted) and notifies when snapshot() changed.
    template <typename snapshot_t, typename store_t>
    bool store_and_notify(snapshot_t snapshot, store_t store) const
    {
        const auto before = snapshot();
        const bool accepted = store();
        if (!(before == snapshot()))
            notify();
        return accepted;
    }

    custom_ofdm_setting_t& setting() const { return engine->get_setting(); }
    custom_ofdm_basic_setting_t& basic() const { return engine->get_setting().get_basic_setting(); }

    custom_ofdm_baseband_signal_process_t* engine;
    cfg_change_function_t change;
};

} // namespace custom_ofdm_mod
} // namespace dsq
