/*
 * Holds a curve's y values, either owned in a vector or adopted as a raw memory block that the
 * destructor frees, with x given by an axis object. Over the values it builds levels of (min, max)
 * pairs, each entry covering k_block entries of the level below, so the extremes of an index range
 * take a few short scans instead of a full pass. Construction runs _build_levels and then, unless
 * a stop was requested, _build_bounds. extremes walks the levels through _extremes_of and _scan.
 * decimate_min_max uses lower_index and extremes to reduce a range to two points per bucket.
 */
#include "vchart_curve_data.h"

#include "signal_lib/lib_stop_request.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Entries per block at every level: few levels, and a lookup scans at most twice this many
// entries per level.
constexpr std::size_t k_block = 32;
// Blocks start at (+inf, -inf): after a block with no usable value, min stays above max.
constexpr double k_inf = std::numeric_limits<double>::infinity();

// Below this many values a pass is not worth the threads.
constexpr std::size_t k_parallel_values = std::size_t(1) << 18;
// A stop request is looked at once per this many blocks of values (64k values).
constexpr std::int64_t k_stop_blocks = std::int64_t(1) << 11;

} // namespace

vchart_curve_data_t::vchart_curve_data_t(vchart_values_t values, vchart_even_axis_t axis, int workers)
    : owned_(std::move(values)), values_(owned_.data()), size_(owned_.size()), axis_(axis)
{
    _build(workers);
}

vchart_curve_data_t::vchart_curve_data_t(void* memory, std::size_t bytes, std::size_t count, vchart_even_axis_t axis,
                                         int workers)
    : adopted_(memory), adopted_bytes_(bytes), values_(static_cast<const double*>(memory)), size_(count), axis_(axis)
{
    _build(workers);
}

vchart_curve_data_t::~vchart_curve_data_t()
{
    // After take_block this passes a null block with zero bytes.
    dsq::common_lib::lib_array_memory_t::free(adopted_, adopted_bytes_);
}

void vchart_curve_data_t::_build(int workers)
{
    _build_levels(workers);
    // The bounds are skipped once a stop was requested, even when the levels finished.
    if (!dsq::stop_requested())
        _build_bounds();
}

vchart_curve_data_t::vchart_curve_data_t(const std::vector<double>& values, vchart_even_axis_t axis, int workers)
    : vchart_curve_data_t(vchart_values_t(values.begin(), values.end()), axis, workers)
{
}

void vchart_curve_data_t::_build_levels(int workers)
{
    // The first level straight from the values (NaN counts for nothing), the others from the one
    // below, until one entry covers everything.
    const std::size_t blocks = (size_ + k_block - 1) / k_block;
    if (blocks <= 1)
        return;
    std::vector<extremes_t> level(blocks);
    const double* v = values_;
    const std::size_t n = size_;
    const std::int64_t count = std::int64_t(blocks);
    // The request is fetched once before the loop, and every worker checks that pointer.
    const dsq::lib_stop_request_t* request = dsq::current_stop_request();
    bool stopped = false;
#pragma omp parallel for schedule(static) num_threads(workers) if (workers > 1 && n >= k_parallel_values) \
    reduction(|| : stopped)
    // Threads are used only with more than one worker and at least 262144 values. The || reduction
    // makes stopped true if any thread saw the request.
    for (std::int64_t b = 0; b < count; ++b) {
        // The check runs every 2048 block indices, that is every 65536 values.
        if (b % k_stop_blocks == 0)
            stopped = stopped || dsq::is_stop_requested(request);
        // An OpenMP loop cannot break, so the remaining blocks are skipped one by one.
        if (stopped)
            continue;
        extremes_t e{k_inf, -k_inf};
        // The last block may be short: with 100 values, block 3 covers indices 96 to 99.
        const std::size_t end = std::min(n, std::size_t(b + 1) * k_block);
        for (std::size_t i = std::size_t(b) * k_block; i < end; ++i) {
            // NaN fails both comparisons and so never enters.
            e.first = v[i] < e.first ? v[i] : e.first;
            e.second = v[i] > e.second ? v[i] : e.second;
        }
        level[std::size_t(b)] = e;
    }
    if (stopped)
        return;
    levels_.push_back(std::move(level));
    // Each level has ceil(n/32) entries of the level below: 40000 blocks give 1250, then 40, 2 and
    // 1.
    while (levels_.back().size() > 1) {
        const std::vector<extremes_t>& below = levels_.back();
        std::vector<extremes_t> above((below.size() + k_block - 1) / k_block, extremes_t{k_inf, -k_inf});
        for (std::size_t i = 0; i < below.size(); ++i) {
            extremes_t& e = above[i / k_block];
            e.first = std::min(e.first, below[i].first);
            e.second = std::max(e.second, below[i].second);
        }
        levels_.push_back(std::move(above));
    }
}

void vchart_curve_data_t::_build_bounds()
{
    // The forms ui_vchart_data_item_t keeps its bounds in, so both kinds of data unite alike.
    vchart_range_t x{DBL_MAX, -DBL_MAX};
    vchart_range_t y{DBL_MAX, -DBL_MAX};
    if (size_ != 0) {
        // x bounds come from the two end samples only; min and max accept an axis running either
        // way.
        const double ends[] = {x_at(0), x_at(size() - 1)};
        x = {std::min(ends[0], ends[1]), std::max(ends[0], ends[1])};
        extremes_t e{k_inf, -k_inf};
        _extremes_of(-1, 0, size(), e);
        y = {e.first, e.second};
        // A single NaN makes the y bounds NaN, and the view box's unite then turns the whole union
        // NaN.
        const bool has_nan = std::any_of(values_, values_ + size_, [](double v) { return std::isnan(v); });
        if (has_nan)
            y = {std::nan(""), std::nan("")};
        else if (e.first > e.second)
            y = {DBL_MAX, -DBL_MAX};
    }
    // The upper bound is rebuilt as low plus span, as the view box does. The no-data sentinels
    // overflow here, so x becomes (DBL_MAX, -inf) and y below becomes (inf, -DBL_MAX).
    x_bounds_ = {x.first, x.first + (x.second - x.first)};
    y_bounds_ = {y.second + (y.first - y.second), y.second};
}

std::size_t vchart_curve_data_t::lower_index(double x) const
{
    // Binary search for the first index whose x is not below the argument; size() when every x is
    // below. x_at must be ascending. For x 0,1,2,3 and 1.5, it returns 2.
    std::size_t lo = 0;
    std::size_t hi = size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (x_at(mid) < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool vchart_curve_data_t::extremes(std::size_t first, std::size_t end, double& lowest, double& highest) const
{
    // end is clamped to the size; first at or past end leaves the sentinels, and the call returns
    // false.
    end = std::min(end, size());
    extremes_t e{k_inf, -k_inf};
    if (first < end)
        _extremes_of(-1, first, end, e);
    // The negated test also rejects NaN, not only the untouched (+inf, -inf).
    if (!(e.first <= e.second))
        return false;
    lowest = e.first;
    highest = e.second;
    return true;
}

void vchart_curve_data_t::_extremes_of(int level, std::size_t first, std::size_t end, extremes_t& e) const
{
    // Whole blocks of the level above stand for their entries; only the ragged ends are scanned.
    const std::size_t up_first = (first + k_block - 1) / k_block;
    const std::size_t up_end = end / k_block;
    // When no level exists above, or no whole block fits inside the range, the range is scanned at
    // this level.
    if (std::size_t(level + 1) >= levels_.size() || up_first >= up_end) {
        _scan(level, first, end, e);
        return;
    }
    _scan(level, first, up_first * k_block, e);
    _extremes_of(level + 1, up_first, up_end, e);
    _scan(level, up_end * k_block, end, e);
}

void vchart_curve_data_t::_scan(int level, std::size_t first, std::size_t end, extremes_t& e) const
{
    // Level -1 is the raw values. Their comparisons skip NaN, while level entries never hold NaN.
    if (level < 0) {
        for (std::size_t i = first; i < end; ++i) {
            const double v = values_[i];
            e.first = v < e.first ? v : e.first;
            e.second = v > e.second ? v : e.second;
        }
        return;
    }
    const std::vector<extremes_t>& entries = levels_[std::size_t(level)];
    for (std::size_t i = first; i < end; ++i) {
        e.first = std::min(e.first, entries[i].first);
        e.second = std::max(e.second, entries[i].second);
    }
}

std::size_t vchart_curve_data_t::memory_bytes() const
{
    // Capacity rather than size is counted, and an adopted block counts at the byte size it was
    // given.
    std::size_t bytes = owned_.capacity() * sizeof(double) + adopted_bytes_;
    for (const std::vector<extremes_t>& level : levels_)
        bytes += level.capacity() * sizeof(extremes_t);
    return bytes;
}

std::pair<void*, std::size_t> vchart_curve_data_t::take_block(std::shared_ptr<const vchart_curve_data_t> data)
{
    // The block is handed back only when the caller holds the last reference and the memory was
    // adopted; otherwise the result is {nullptr, 0}.
    if (!data || data.use_count() != 1 || data->adopted_ == nullptr)
        return {nullptr, 0};
    auto& owner = const_cast<vchart_curve_data_t&>(*data);
    const std::pair<void*, std::size_t> block{owner.adopted_, owner.adopted_bytes_};
    owner.adopted_ = nullptr;
    owner.adopted_bytes_ = 0;
    // The object is left empty, so its reads see no values and its destructor frees nothing.
    owner.values_ = nullptr;
    owner.size_ = 0;
    return block;
}

QVector<QPointF> decimate_min_max(const vchart_curve_data_t& data, std::size_t first, std::size_t end, int count)
{
    // At least 2 buckets, so count - 1 never divides by zero.
    count = std::max(count, 2);
    end = std::min(end, data.size());
    QVector<QPointF> points;
    if (first >= end)
        return points;
    const double start = data.x_at(first);
    // For x 0..99 and 11 buckets, step is 9.9.
    const double step = (data.x_at(end - 1) - start) / (count - 1);
    // Few samples, or no usable spacing to bucket by: every sample as it is.
    if (end - first <= std::size_t(count) || !std::isfinite(step)) {
        points.reserve(int(end - first));
        for (std::size_t i = first; i < end; ++i)
            points.append(QPointF(data.x_at(i), data.y_at(i)));
        return points;
    }
    points.reserve(2 * count);
    std::size_t j = first;
    for (int i = 0; i < count && j < end; ++i) {
        const double centre = start + i * step;
        // A bucket takes the samples left of its upper edge; the last takes the rest.
        const std::size_t bucket_end =
            i == count - 1 ? end : std::min(end, std::max(j, data.lower_index(centre + step / 2)));
        double lowest = 0;
        double highest = 0;
        // A bucket that is empty or all NaN adds no points.
        if (data.extremes(j, bucket_end, lowest, highest)) {
            // Each bucket yields its high point, then its low point, both at the bucket centre.
            points.append(QPointF(centre, highest));
            points.append(QPointF(centre, lowest));
        }
        j = bucket_end;
    }
    return points;
}
