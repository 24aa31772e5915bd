#pragma once
// A benchmark program's own --name=value options, taken out of the arguments before Google
// Benchmark sees them: it refuses an argument it does not know.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// "--name=" and what takes the value after it.
using bench_option_t = std::pair<std::string, std::function<void(const std::string&)>>;

// Hands the value of every argument that starts with a listed "--name=" to that option and
// removes the argument; the others stay, in their order.
inline void take_own_options(int& argc, char** argv, const std::vector<bench_option_t>& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&arg](const bench_option_t& o) { return arg.rfind(o.first, 0) == 0; });
        if (option == options.end())
            continue;
        option->second(arg.substr(option->first.size()));
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        --i;
    }
}

// --repetitions=N: the counted rounds of a program that chooses its own count, at least one.
inline bench_option_t repetitions_option(int& repetitions)
{
    return {"--repetitions=", [&repetitions](const std::string& n) { repetitions = std::max(1, std::stoi(n)); }};
}
