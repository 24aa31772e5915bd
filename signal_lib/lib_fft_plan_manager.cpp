#include "lib_fft_plan_manager.h"

#include "lib_fftw_functions.h"
#include "lib_report.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace dsq {
namespace common_lib {

namespace {

const auto& fftw = k_plan_manager_fftw;

// fftw_free is only ever handed what fftw_alloc_complex returned.
void free_buffer(fftw_complex*& buffer)
{
    if (buffer != nullptr) {
        fftw.free(buffer);
        buffer = nullptr;
    }
}

// Transform buffers of one thread, kept between calls so that repeated transforms neither
// allocate nor fault in fresh pages. They come from the FFTW allocator, hence share the alignment
// of the arrays the plans were made on. Longer transforms get buffers of their own per call, so a
// thread never keeps more than two buffers of this size.
constexpr uint32 k_retained_buffer_size = 1u << 20;

struct buffer_pair_t {
    fftw_complex* in = nullptr;
    fftw_complex* out = nullptr;
    uint32 capacity = 0;

    buffer_pair_t() = default;
    buffer_pair_t(const buffer_pair_t&) = delete;
    buffer_pair_t& operator=(const buffer_pair_t&) = delete;
    ~buffer_pair_t() { release(); }

    void release()
    {
        free_buffer(in);
        free_buffer(out);
        capacity = 0;
    }
    bool allocate(uint32 n)
    {
        release();
        in = fftw.alloc_complex(n);
        out = fftw.alloc_complex(n);
        if (in == nullptr || out == nullptr) {
            release();
            return false;
        }
        capacity = n;
        return true;
    }
};

// The buffers one transform runs on: the thread's kept pair or, for long transforms, its own.
class call_buffers_t {
public:
    bool acquire(uint32 n)
    {
        if (n > k_retained_buffer_size) {
            pair = &owned;
            return owned.allocate(n);
        }
        thread_local buffer_pair_t kept;
        pair = &kept;
        return kept.capacity >= n || kept.allocate(n);
    }
    fftw_complex* in() const { return pair->in; }
    fftw_complex* out() const { return pair->out; }

private:
    buffer_pair_t owned;
    buffer_pair_t* pair = nullptr;
};

// Every thread's busy count, each on a cache line of its own. The registry lives as long as the
// process (thread exits may come after static destruction); a thread's entry goes with it.
struct alignas(64) busy_slot_t {
    std::atomic<int32> count{0};
};

struct busy_registry_t {
    std::mutex mutex;
    std::vector<busy_slot_t*> slots;

    static busy_registry_t& get()
    {
        static busy_registry_t* registry = new busy_registry_t;
        return *registry;
    }
};

struct thread_busy_slot_t {
    busy_slot_t slot;
    thread_busy_slot_t()
    {
        busy_registry_t& registry = busy_registry_t::get();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.slots.push_back(&slot);
    }
    ~thread_busy_slot_t()
    {
        busy_registry_t& registry = busy_registry_t::get();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.slots.erase(std::find(registry.slots.begin(), registry.slots.end(), &slot));
    }
    thread_busy_slot_t(const thread_busy_slot_t&) = delete;
    thread_busy_slot_t& operator=(const thread_busy_slot_t&) = delete;
};

// Counts the transform as running for the whole call, every early return included.
class busy_scope_t {
public:
    explicit busy_scope_t(std::atomic<int32>& count) : count(count) { ++count; }
    ~busy_scope_t() { --count; }
    busy_scope_t(const busy_scope_t&) = delete;
    busy_scope_t& operator=(const busy_scope_t&) = delete;

private:
    std::atomic<int32>& count;
};

} // namespace

lib_fft_plan_manager_t& lib_fft_plan_manager_t::get_instance()
{
    static lib_fft_plan_manager_t instance;
    return instance;
}

lib_fft_plan_manager_t::lib_fft_plan_manager_t()
{
    _advance_generation();
    _init_buffer();
}

lib_fft_plan_manager_t::~lib_fft_plan_manager_t()
{
    clear_up();
    _free_buffer();
}

namespace {
// Bit 0: forward transforms fail, bit 1: backward ones (the test seam).
std::atomic<unsigned> g_failing_transforms{0};
} // namespace

void lib_fft_plan_manager_t::set_failing_transforms(bool forward, bool backward)
{
    g_failing_transforms = (forward ? 1u : 0u) | (backward ? 2u : 0u);
}

bool lib_fft_plan_manager_t::_injected_failure(bool backward)
{
    if ((g_failing_transforms.load(std::memory_order_relaxed) & (backward ? 2u : 1u)) == 0)
        return false;
    report_line("lib_fft_plan_manager_t::deal_transform Report : Fail to memory allocation!");
    return true;
}

bool lib_fft_plan_manager_t::deal_transform(uint32 n, const lib_iq_data_arr_t& input,
                                            lib_iq_data_arr_t& output, bool backward)
{
    if (_injected_failure(backward))
        return false;
    busy_scope_t busy(_thread_busy_count());
    if (!is_fftw_length(n)) {
        report_line("lib_fft_plan_manager_t::deal_transform Report : Illegal transform length: ", n);
        return false;
    }
    // Planned before the length check, so a refused request still leaves its plan cached.
    const fftw_plan plan = _get_cached_plan(n, backward);
    if (plan == nullptr) {
        return false;
    }
    if (n < input.size()) {
        report_line("lib_fft_plan_manager_t::deal_transform Report : Input data length NOT match!");
        return false;
    }
    if (_deal_in_place_of_caller(plan, n, input, output, backward)) {
        return true;
    }
    call_buffers_t buffers;
    if (!buffers.acquire(n)) {
        report_line("lib_fft_plan_manager_t::deal_transform Report : Fail to memory allocation!");
        return false;
    }
    load_fftw_input(input, buffers.in(), n);
    fftw.execute_dft(plan, buffers.in(), buffers.out()); // thread-safe: runs outside every lock
    store_fftw_output(buffers.out(), n, backward, output);
    return true;
}

bool lib_fft_plan_manager_t::_deal_in_place_of_caller(fftw_plan plan, uint32 n, const lib_iq_data_arr_t& input,
                                                      lib_iq_data_arr_t& output, bool backward)
{
    // A cached plan may run on the caller's own arrays, without the copies through the thread's
    // buffers, when they are what the plan was made for: n input samples (nothing to pad), two
    // distinct arrays (the plans are out of place, and an out-of-place complex transform leaves
    // its input as it was), both with the alignment of FFTW's own allocations.
    if (input.size() != n || &input == &output) {
        return false;
    }
    output.resize(n);
    auto* in = reinterpret_cast<fftw_complex*>(const_cast<std::complex<fp64>*>(input.data()));
    auto* out = reinterpret_cast<fftw_complex*>(output.data());
    if (fftw.alignment_of(reinterpret_cast<double*>(in)) != 0 ||
        fftw.alignment_of(reinterpret_cast<double*>(out)) != 0) {
        return false;
    }
    fftw.execute_dft(plan, in, out);
    if (backward) {
        scale_fftw_backward(output.data(), n);
    }
    return true;
}

bool lib_fft_plan_manager_t::deal_unscaled_transform(uint32 n, const std::complex<fp64>* input,
                                                     std::complex<fp64>* output, bool backward)
{
    if (_injected_failure(backward))
        return false;
    busy_scope_t busy(_thread_busy_count());
    if (!is_fftw_length(n) || input == output) {
        return false;
    }
    auto* in = reinterpret_cast<fftw_complex*>(const_cast<std::complex<fp64>*>(input));
    auto* out = reinterpret_cast<fftw_complex*>(output);
    if (fftw.alignment_of(reinterpret_cast<double*>(in)) != 0 ||
        fftw.alignment_of(reinterpret_cast<double*>(out)) != 0) {
        return false;
    }
    const fftw_plan plan = _get_cached_plan(n, backward);
    if (plan == nullptr) {
        return false;
    }
    fftw.execute_dft(plan, in, out);
    return true;
}

bool lib_fft_plan_manager_t::deal_batched_transform(const lib_fft_batch_t& batch, std::complex<fp64>* data,
                                                    bool backward)
{
    if (_injected_failure(backward))
        return false;
    busy_scope_t busy(_thread_busy_count());
    auto* in_place = reinterpret_cast<fftw_complex*>(data);
    if (data == nullptr || !is_fftw_length(batch.length) || !is_fftw_length(batch.count) ||
        !is_fftw_length(batch.stride) || batch.distance > static_cast<uint32>(INT_MAX) ||
        fftw.alignment_of(reinterpret_cast<double*>(in_place)) != 0) {
        return false;
    }
    const fftw_plan plan = _get_batched_plan(batch, in_place, backward);
    if (plan == nullptr) {
        return false;
    }
    fftw.execute_dft(plan, in_place, in_place); // outside every lock
    return true;
}

fftw_plan lib_fft_plan_manager_t::_get_batched_plan(const lib_fft_batch_t& batch, fftw_complex* data, bool backward)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_pair(batch, backward);
    const auto found = batched_plans.find(key);
    if (found != batched_plans.end()) {
        return found->second;
    }
    const int length = static_cast<int>(batch.length);
    std::lock_guard<std::mutex> planner(lib_fftw_planner_mutex());
    const fftw_plan plan = fftw.plan_many_dft(
        1, &length, static_cast<int>(batch.count), data, nullptr, static_cast<int>(batch.stride),
        static_cast<int>(batch.distance), data, nullptr, static_cast<int>(batch.stride),
        static_cast<int>(batch.distance), backward ? FFTW_BACKWARD : FFTW_FORWARD, k_fftw_plan_flags);
    if (plan == nullptr) {
        report_line("lib_fft_plan_manager_t::_get_plan Report : Fail to create fftw plan of length ", batch.length,
                    " for ", batch.count, " transforms");
        return nullptr;
    }
    batched_plans.emplace(key, plan);
    return plan;
}

bool lib_fft_plan_manager_t::clear_up()
{
    // The busy check and the destruction happen under the mutex: a transform counts itself busy
    // before it asks for its plan, so none can pick up a plan that is about to go.
    std::lock_guard<std::mutex> lock(mutex);
    _advance_generation();
    if (_any_thread_busy()) {
        report("lib_fftw_plan_manager_t", "clear_up", "Try to clear fftw plan during calculation!");
        return false;
    }
    std::lock_guard<std::mutex> planner(lib_fftw_planner_mutex());
    for (plan_map_t* plans : {&forward_plans, &backward_plans}) {
        for (auto& entry : *plans) {
            fftw.destroy_plan(entry.second);
        }
        plans->clear();
    }
    for (auto& entry : batched_plans) {
        fftw.destroy_plan(entry.second);
    }
    batched_plans.clear();
    fftw.cleanup();
    return true;
}

void lib_fft_plan_manager_t::reset()
{
    clear_up();
    _init_buffer();
}

fftw_plan lib_fft_plan_manager_t::_get_cached_plan(uint32 n, bool backward)
{
    // Block convolutions run hundreds of thousands of short transforms on several threads; a
    // per-thread copy of the plan pointers keeps them off the shared mutex.
    struct thread_cache_t {
        uint64 generation = 0;
        std::unordered_map<uint64, fftw_plan> plans;
    };
    thread_local thread_cache_t cache;
    const uint64 generation = plan_generation.load();
    if (cache.generation != generation) {
        cache.plans.clear();
        cache.generation = generation;
    }
    const uint64 key = (uint64(n) << 1) | (backward ? 1u : 0u);
    const auto found = cache.plans.find(key);
    if (found != cache.plans.end()) {
        return found->second;
    }
    const fftw_plan plan = _get_plan(n, backward);
    if (plan != nullptr) {
        cache.plans.emplace(key, plan);
    }
    return plan;
}

std::atomic<int32>& lib_fft_plan_manager_t::_thread_busy_count()
{
    thread_local thread_busy_slot_t own;
    return own.slot.count;
}

bool lib_fft_plan_manager_t::_any_thread_busy()
{
    busy_registry_t& registry = busy_registry_t::get();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const busy_slot_t* slot : registry.slots) {
        if (slot->count.load() != 0) {
            return true;
        }
    }
    return false;
}

void lib_fft_plan_manager_t::_advance_generation()
{
    // Generations are unique across every manager ever made, so a thread cache filled by one
    // manager is never taken for another's.
    static std::atomic<uint64> last_generation{0};
    plan_generation.store(++last_generation);
}

fftw_plan lib_fft_plan_manager_t::_get_plan(uint32 n, bool backward)
{
    std::lock_guard<std::mutex> lock(mutex);
    plan_map_t& plans = backward ? backward_plans : forward_plans;
    auto found = plans.find(n);
    if (found != plans.end()) {
        return found->second;
    }
    if (backward) {
        _create_backward_plan(n);
    } else {
        _create_forward_plan(n);
    }
    found = plans.find(n);
    return found == plans.end() ? nullptr : found->second;
}

void lib_fft_plan_manager_t::_create_forward_plan(uint32 n)
{
    _create_plan_in(forward_plans, n, FFTW_FORWARD);
}

void lib_fft_plan_manager_t::_create_backward_plan(uint32 n)
{
    _create_plan_in(backward_plans, n, FFTW_BACKWARD);
}

void lib_fft_plan_manager_t::_create_plan(uint32 n, bool backward)
{
    if (backward) {
        _create_backward_plan(n);
    } else {
        _create_forward_plan(n);
    }
}

void lib_fft_plan_manager_t::_create_plan_in(plan_map_t& plans, uint32 n, int sign)
{
    if (plans.count(n) != 0) {
        return;
    }
    // Never plan on a missing buffer: a failed resize leaves the length without a plan.
    if (scratch_capacity < n && !_resize_buffer(n)) {
        return;
    }
    if (scratch_in == nullptr || scratch_out == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> planner(lib_fftw_planner_mutex());
    const fftw_plan plan = fftw.plan_dft_1d(static_cast<int>(n), scratch_in, scratch_out, sign, k_fftw_plan_flags);
    if (plan == nullptr) {
        report_line("lib_fft_plan_manager_t::_get_plan Report : Fail to create fftw plan of length ", n);
        return;
    }
    plans.emplace(n, plan);
}

bool lib_fft_plan_manager_t::_reserve_buffer(uint32 size)
{
    return scratch_capacity < size ? _resize_buffer(size) : true;
}

bool lib_fft_plan_manager_t::_resize_buffer(uint32 size)
{
    // Plans made on the old pair stay valid: they only ever run on other arrays.
    _free_buffer();
    scratch_in = fftw.alloc_complex(size);
    scratch_out = fftw.alloc_complex(size);
    if (scratch_in == nullptr || scratch_out == nullptr) {
        _free_buffer();
        report_line("lib_fft_plan_manager_t::_resize_buffer Report : Fail to memory allocation!");
        return false;
    }
    scratch_capacity = size;
    return true;
}

void lib_fft_plan_manager_t::_free_buffer()
{
    free_buffer(scratch_in);
    free_buffer(scratch_out);
    scratch_capacity = 0;
}

void lib_fft_plan_manager_t::_init_buffer()
{
    std::lock_guard<std::mutex> lock(mutex);
    _free_buffer();
    scratch_in = fftw.alloc_complex(k_initial_scratch_size);
    scratch_out = fftw.alloc_complex(k_initial_scratch_size);
    if (scratch_in == nullptr || scratch_out == nullptr) {
        _free_buffer();
        report_line("lib_fft_plan_manager_t::_init_buffer Report : Fail to memory allocation!");
        return;
    }
    scratch_capacity = k_initial_scratch_size;
}

} // namespace common_lib
} // namespace dsq
