#pragma once
// Interleaved rounds: every variant of a benchmark program runs once per round, the order of the
// variants rotated by one each round, after a warm-up round that is not counted. Load on a shared
// machine drifts over seconds; a ratio of two variants measured minutes apart shows that drift,
// measured side by side in every round it does not. The rounds default to 7 (at least 7 for a
// goal); BRIMVALE_BENCH_ROUNDS chooses another count. bench_ratio_reporter_t keeps the median.
//
// Registration reads like Google Benchmark's:
//   rounds.add("ours", bm_ours, arg).Unit(benchmark::kMillisecond).MinTime(0.5).UseRealTime();
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
        const std::size_t n = variants.size();
        register_round(0, k_warm_up);
        for (int round = 0; round < rounds; ++round)
            register_round(n ? std::size_t(round) % n : 0, "");
    }

private:
    void register_round(std::size_t first, const std::string& prefix) const
    {
        for (std::size_t i = 0; i < variants.size(); ++i) {
            const variant_t& variant = variants[(first + i) % variants.size()];
            auto* benchmark = benchmark::RegisterBenchmark((prefix + variant.name).c_str(), variant.run);
            for (const auto& modifier : variant.modifiers)
                modifier(benchmark);
        }
    }

    std::deque<variant_t> variants; // add() hands out references that later adds keep valid
};
