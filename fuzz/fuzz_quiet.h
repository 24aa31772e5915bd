#pragma once
// The readers report every refused input on standard output or std::cerr; millions of inputs
// would fill gigabytes of logs. The fuzzer and the sanitizers write to file descriptor 2 directly,
// so their findings still show.
#include <fcntl.h>
#include <unistd.h>

#include <iostream>

namespace brimvale_fuzz {

inline void silence_reader_output()
{
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    std::cerr.rdbuf(nullptr);
    std::clog.rdbuf(nullptr);
}

} // namespace brimvale_fuzz
