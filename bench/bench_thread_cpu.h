#pragma once
// Processor time of the calling thread: what the GUI thread itself spends on a step, whatever
// else the machine runs meanwhile.
#include <ctime>

// In milliseconds.
inline double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
