#pragma once
// Interleaved rounds: every variant of a benchmark program runs once per round, the order of the
// variants rotated by one each round, after a warm-up round that is not counted. Load on a shared
// machine drifts over seconds; a ratio of two variants measured minutes apart shows that drift,
// measured side by side in every round it does not. The rounds default to 7 (at least 7 for a
// goal); BRIMVALE_BENCH_ROUNDS chooses another count. bench_ratio_reporter_t keeps the median.
// A program that does not run through Google Benchmark takes the same order from for_each_in_rounds
// and its medians from bench_median.
//
// Registration reads like Google Benchmark's:
//   rounds.add("ours", bm_ours, arg).Unit(benchmark::kMillisecond).MinTime(0.5).UseRealTime();
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The median of values, the mean of the middle two for an even count; 0 for none.
inline double bench_median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// run(side, warm_up) for each of `sides` sides: the warm-up round in the order 0, 1, ..., then
// `rounds` counted rounds, round r starting with side r % sides and going on in order.
template <class F>
void for_each_in_rounds(std::size_t sides, int rounds, F run)
{
    for (int round = -1; round < rounds; ++round) {
        const std::size_t first = round < 0 || sides == 0 ? 0 : std::size_t(round) % sides;
        for (std::size_t i = 0; i < sides; ++i)
            run((first + i) % sides, round < 0);
    }
}

class bench_rounds_t {
public:
    // The prefix of the warm-up round's names; the reporter leaves those runs out.
    static constexpr const char* k_warm_up = "warm_up/";

    class variant_t {
    public:
        variant_t& Unit(benchmark::TimeUnit unit) { return with([unit](auto* b) { b->Unit(unit); }); }
        variant_t& MinTime(double seconds) { return with([seconds](auto* b) { b->MinTime(seconds); }); }
        variant_t& Iterations(std::int64_t n) { return with([n](auto* b) { b->Iterations(n); }); }
        variant_t& UseRealTime() { return with([](auto* b) { b->UseRealTime(); }); }

    private:
        friend class bench_rounds_t;
        using modifier_t = std::function<void(benchmark::internal::Benchmark*)>;
        variant_t& with(modifier_t modifier)
        {
            modifiers.push_back(std::move(modifier));
            return *this;
        }
        std::string name;
        std::function<void(benchmark::State&)> run;
        std::vector<modifier_t> modifiers;
    };

    template <class F, class... A>
    variant_t& add(const std::string& name, F function, A... args)
    {
        variants.emplace_back();
        variant_t& variant = variants.back();
        variant.name = name;
        variant.run = [function, args...](benchmark::State& state) { function(state, args...); };
        return variant;
    }

    static int round_count()
    {
        const char* chosen = std::getenv("BRIMVALE_BENCH_ROUNDS");
        const int n = chosen ? std::atoi(chosen) : 0;
        return n > 0 ? n : 7;
    }

    // The warm-up round in the order added, then the counted rounds, each starting one variant later.
    void register_rounds(int rounds = round_count()) const
    {
        for_each_in_rounds(variants.size(), rounds, [this](std::size_t side, bool warm_up) {
            const variant_t& variant = variants[side];
            const std::string name = (warm_up ? k_warm_up : "") + variant.name;
            auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), variant.run);
            for (const auto& modifier : variant.modifiers)
                modifier(benchmark);
        });
    }

private:

    std::deque<variant_t> variants; // add() hands out references that later adds keep valid
};
