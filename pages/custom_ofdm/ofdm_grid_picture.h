#pragma once
// The image of a resource grid as a view box shows it: one pixel per scene pixel, each the colour
// of the topmost item among the cells under it. Rendering reads the pyramid level whose cells are
// no larger than a pixel, so its cost follows the pixels, never the cells; the image is kept until
// the grid, a colour, a range or the size changes.
#include "ofdm_resource_grid.h"

#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class ofdm_grid_picture_t {
public:
    using range_t = std::pair<double, double>;

    // Takes the grid over; fft_length sets the subcarrier offset h = fft_length / 2 (truncated).
    void set_grid(ofdm_resource_grid_t grid, int fft_length);
    const ofdm_resource_grid_t& get_grid() const { return grid_; }
    // Hands the grid out (for its storage, to a job that builds the next one in it) and holds an
    // empty one until the next set_grid; the image drawn from it stays while nothing asks for a
    // new one (a colour, a range or the size).
    ofdm_resource_grid_t take_grid();
    // The centre subcarrier: cell (s, k) spans y from k - h - 0.5 to k - h + 0.5.
    double get_offset() const { return offset_; }
    void set_colour(int item, const QColor& colour);

    // The image for these ranges in a scene of this size (pixel centres as the chart maps data).
    const QImage& image(const range_t& x_range, const range_t& y_range, const QSize& size);
    // Renders into `image` (resized to `size` when needed) without the cache.
    void render(QImage& image, const range_t& x_range, const range_t& y_range, const QSize& size) const;

private:
    // Per pixel of one axis, the range [lo, hi) of level cells it shows; lo == hi off the grid.
    struct spans_t {
        std::vector<int> lo, hi;
    };
    static void _axis_spans(int pixels, const range_t& range, bool downwards, double offset, int cells,
                            int level, spans_t& out);
    // The topmost item of each pixel row of one pixel column (grid rows row_lo to row_hi).
    void _reduce_column(std::uint8_t* out, int level, int row_lo, int row_hi, const spans_t& ys,
                        std::vector<std::uint8_t>& scratch) const;

    ofdm_resource_grid_t grid_;
    double offset_ = 0;
    std::array<QRgb, 256> colours_{};  // 0: transparent
    QImage cache_;
    range_t cached_x_{0, 0}, cached_y_{0, 0};
    bool cache_valid_ = false;
};
