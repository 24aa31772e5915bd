#pragma once
// The samples of an evenly spaced curve as the previews keep them: the y values alone (x follows
// from a formula), with their extremes per block, so that thinning any part of millions of samples
// to pixel columns costs a few block lookups per column instead of a pass over the part.
#include "signal_lib/lib_array_allocator.h"
#include "vchart_helpers.h"

#include <QtCore/QPointF>
#include <QtCore/QVector>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// x of sample i: i * scale / divisor - offset, in that order of operations, so that an implicit x
// equals bit for bit the value an explicit axis computed the same way held.
struct vchart_even_axis_t {
    double scale = 1.0;
    double divisor = 1.0;
    double offset = 0.0;

    double at(std::size_t i) const { return double(i) * scale / divisor - offset; }
};

// The y values of a curve: not zeroed before they are written.
using vchart_values_t = std::vector<double, dsq::common_lib::lib_array_allocator_t<double>>;

// Built once, possibly on a worker thread, then only read: any number of threads may share it.
// A build that the thread's stop request cut short (stop_requested() afterwards) leaves data that
// must not be shown: the caller drops it.
class vchart_curve_data_t {
public:
    vchart_curve_data_t() = default;
    // Takes the values and builds their block extremes (one pass, on up to workers threads).
    vchart_curve_data_t(vchart_values_t values, vchart_even_axis_t axis, int workers = 1);
    vchart_curve_data_t(const std::vector<double>& values, vchart_even_axis_t axis, int workers = 1);
    // Takes over the first count doubles of memory, a block of bytes from lib_array_memory_t
    // (a spectrum's levels in the array they were computed in), and frees it when it goes.
    vchart_curve_data_t(void* memory, std::size_t bytes, std::size_t count, vchart_even_axis_t axis, int workers = 1);
    ~vchart_curve_data_t();
    vchart_curve_data_t(const vchart_curve_data_t&) = delete;
    vchart_curve_data_t& operator=(const vchart_curve_data_t&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    double x_at(std::size_t i) const { return axis_.at(i); }
    double y_at(std::size_t i) const { return values_[i]; }
    const double* data() const { return values_; }
    const vchart_even_axis_t& axis() const { return axis_; }

    // The bounds a data item reports for the same samples held as x and y vectors: (min, max),
    // the NaN pair when a y is NaN, the inverted pair for no samples.
    vchart_range_t x_bounds() const { return x_bounds_; }
    vchart_range_t y_bounds() const { return y_bounds_; }

    // The smallest index whose x is at least x (size() when there is none); x ascends with i.
    std::size_t lower_index(double x) const;
    // The smallest and largest y of the indices first to end - 1 that are not NaN; false when
    // there is none.
    bool extremes(std::size_t first, std::size_t end, double& lowest, double& highest) const;

    // Bytes held: the values and the block extremes.
    std::size_t memory_bytes() const;

    // The block data adopted, when nobody else holds the data, for the next data of about its
    // size (whose pages are then already there); (null, 0) otherwise.
    static std::pair<void*, std::size_t> take_block(std::shared_ptr<const vchart_curve_data_t> data);

private:
    using extremes_t = std::pair<double, double>; // lowest, highest; (inf, -inf) for no value

    void _build_levels(int workers);
    void _build_bounds();
    // Extremes of entries first to end - 1 of a level (-1: the values themselves), combined into e.
    void _extremes_of(int level, std::size_t first, std::size_t end, extremes_t& e) const;
    void _scan(int level, std::size_t first, std::size_t end, extremes_t& e) const;

    void _build(int workers);

    vchart_values_t owned_;
    void* adopted_ = nullptr;
    std::size_t adopted_bytes_ = 0;
    const double* values_ = nullptr;
    std::size_t size_ = 0;
    vchart_even_axis_t axis_;
    // levels_[k][b]: extremes of the values b * 32^(k+1) to (b + 1) * 32^(k+1) - 1.
    std::vector<std::vector<extremes_t>> levels_;
    vchart_range_t x_bounds_{0, 0};
    vchart_range_t y_bounds_{0, 0};
};

// decimate_min_max (see ui_vchart_curve_item.h) of the samples first to end - 1 of data: the same
// points, found through the block extremes.
QVector<QPointF> decimate_min_max(const vchart_curve_data_t& data, std::size_t first, std::size_t end, int count);
