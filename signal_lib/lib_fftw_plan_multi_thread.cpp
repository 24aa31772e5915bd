/*
 * Runs FFTW transforms for a single process-wide engine that keeps no plans between calls: each
 * call makes a plan, executes it and destroys it. Making and destroying plans, and changing FFTW's
 * thread setting, all happen under the shared planner lock. The engine's own mutex is always taken
 * first, so lock order stays engine mutex, then planner mutex. deal_transform holds both locks for
 * its whole call. deal_unscaled_forward holds them only while planning and destroying, and
 * executes between.
 */
#include "lib_fftw_plan_multi_thread.h"

#include "lib_fftw_functions.h"
#include "lib_report.h"

namespace dsq {
namespace common_lib {

namespace {

// Every FFTW call in this file goes through this table.
const auto& fftw = k_multi_thread_fftw;

// Frees both buffers on every way out of a transform.
struct owned_buffers_t {
    fftw_complex* in = nullptr;
    fftw_complex* out = nullptr;

    // Each buffer holds n complex values. A failed allocation stays null, valid() reports it, and
    // the destructor frees whichever buffer was allocated, on failure paths too.
    explicit owned_buffers_t(uint32 n) : in(fftw.alloc_complex(n)), out(fftw.alloc_complex(n)) {}
    ~owned_buffers_t()
    {
        if (in != nullptr) {
            fftw.free(in);
        }
        if (out != nullptr) {
            fftw.free(out);
        }
    }
    owned_buffers_t(const owned_buffers_t&) = delete;
    owned_buffers_t& operator=(const owned_buffers_t&) = delete;
    bool valid() const { return in != nullptr && out != nullptr; }
};

} // namespace

lib_fftw_plan_multi_thread_t& lib_fftw_plan_multi_thread_t::get_instance()
{
    // Constructed on the first call, which runs FFTW's thread setup once. It is destroyed at exit,
    // after being set back to one thread.
    static lib_fftw_plan_multi_thread_t instance;
    return instance;
}

lib_fftw_plan_multi_thread_t::lib_fftw_plan_multi_thread_t()
{
    _init_multi_thread_fftw();
}

lib_fftw_plan_multi_thread_t::~lib_fftw_plan_multi_thread_t()
{
    reset_thread_number();
}

void lib_fftw_plan_multi_thread_t::_init_multi_thread_fftw()
{
    int initialised = 0;
    {
        std::lock_guard<std::mutex> planner(lib_fftw_planner_mutex());
        // FFTW returns 0 when its thread setup fails. The engine still runs after reporting that.
        initialised = fftw.init_threads();
    }
    if (initialised == 0) {
        report_line("lib_fftw_plan_multi_thread_t::_init_multi_thread_fftw Report : Init fftw with multi-thread Failed!");
    }
    // Called after the planner lock above is released, since it takes the engine mutex and then
    // the planner lock again.
    reset_thread_number();
}

void lib_fftw_plan_multi_thread_t::set_thread_number(int count)
{
    std::lock_guard<std::mutex> lock(mutex);
    _apply_thread_number(count);
}

void lib_fftw_plan_multi_thread_t::reset_thread_number()
{
    std::lock_guard<std::mutex> lock(mutex);
    _apply_thread_number(1);
}

void lib_fftw_plan_multi_thread_t::_apply_thread_number(int count)
{
    // Kept so deal_unscaled_forward can put back this count after planning with its own.
    thread_number = count;
    std::lock_guard<std::mutex> planner(lib_fftw_planner_mutex());
    fftw.plan_with_nthreads(count);
}

bool lib_fftw_plan_multi_thread_t::deal_transform(uint32 n, const lib_iq_data_arr_t& input,
                                                  lib_iq_data_arr_t& output, bool backward)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!is_fftw_length(n)) {
        report_line("lib_fftw_plan_multi_thread_t::deal_transform Report : Illegal transform length: ", n);
        return false;
    }
    // Input longer than n is refused. Shorter input is zero-padded at its end, e.g. n = 8 with 5
    // samples leaves 3 zeros.
    if (n < input.size()) {
        report_line("lib_fftw_plan_multi_thread_t::deal_transform Report : Input data length NOT match!");
        return false;
    }
    owned_buffers_t buffers(n);
    if (!buffers.valid()) {
        report_line("lib_fftw_plan_multi_thread_t::deal_transform Report : Fail to memory allocation!");
        return false;
    }
    // The planner lock covers the plan's whole life, so the other engine's planning and cleanup
    // never meet this plan.
    std::lock_guard<std::mutex> planner(lib_fftw_planner_mutex());
    const fftw_plan plan = fftw.plan_dft_1d(static_cast<int>(n), buffers.in, buffers.out,
                                            backward ? FFTW_BACKWARD : FFTW_FORWARD, k_fftw_plan_flags);
    if (plan == nullptr) {
        report_line("lib_fftw_plan_multi_thread_t::deal_transform Report : Fail to create fftw plan of length ", n);
        return false;
    }
    // Loading after planning is fine: estimating plans never touch the buffers.
    load_fftw_input(input, buffers.in, n);
    fftw.execute(plan);
    // A backward result is divided by n here, so for n = 4 each value is a quarter of FFTW's sum.
    store_fftw_output(buffers.out, n, backward, output);
    fftw.destroy_plan(plan);
    return true;
}

bool lib_fftw_plan_multi_thread_t::deal_unscaled_forward(uint32 n, const std::complex<fp64>* input,
                                                         std::complex<fp64>* output, int thread_count)
{
    // Refused silently, unlike deal_transform, which reports a bad length.
    if (!is_fftw_length(n)) {
        return false;
    }
    auto* in = reinterpret_cast<fftw_complex*>(const_cast<std::complex<fp64>*>(input));
    auto* out = reinterpret_cast<fftw_complex*>(output);
    fftw_plan plan = nullptr;
    {
        // A plan of its own thread count, made on the caller's arrays (estimating never touches
        // them); the engine's count is back in place before anyone else plans.
        std::lock_guard<std::mutex> lock(mutex);
        std::lock_guard<std::mutex> planner(lib_fftw_planner_mutex());
        // A count below 1, such as 0 or -3, plans on one thread.
        fftw.plan_with_nthreads(thread_count < 1 ? 1 : thread_count);
        plan = fftw.plan_dft_1d(static_cast<int>(n), in, out, FFTW_FORWARD, k_fftw_plan_flags);
        fftw.plan_with_nthreads(thread_number);
    }
    if (plan == nullptr) {
        report_line("lib_fftw_plan_multi_thread_t::deal_unscaled_forward Report : Fail to create fftw plan of length ", n);
        return false;
    }
    fftw.execute(plan); // outside every lock: FFTW's execution is thread-safe
    // Only destruction needs the planner lock; the execution before it ran unlocked.
    std::lock_guard<std::mutex> planner(lib_fftw_planner_mutex());
    fftw.destroy_plan(plan);
    return true;
}

} // namespace common_lib
} // namespace dsq
