/*
 * Draws a resource grid into a cached premultiplied ARGB image, and draws it again only when the
 * grid, a colour, a range or the size changes. image() checks the cache and calls render().
 * render() picks a pyramid level from the cells per pixel, turns each axis into per-pixel spans of
 * level cells with _axis_spans, and reduces each pixel column to one item byte per pixel row with
 * _reduce_column. The bytes then become colours through colours_. Pixel columns run along symbols,
 * which are grid rows, and pixel rows run along subcarriers, with the top row showing the y
 * range's second end.
 */
#include "ofdm_grid_picture.h"

#include "ofdm_byte_max.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The division is done on integers before the conversion, so fft_length 1024 gives an offset of
// 512 and 1023 gives 511. Any cached image is dropped.
void ofdm_grid_picture_t::set_grid(ofdm_resource_grid_t grid, int fft_length)
{
    grid_ = std::move(grid);
    offset_ = double(fft_length / 2);
    cache_valid_ = false;
}

ofdm_resource_grid_t ofdm_grid_picture_t::take_grid()
{
    return std::exchange(grid_, ofdm_resource_grid_t());
}

void ofdm_grid_picture_t::set_colour(int item, const QColor& colour)
{
    // Item 0 and numbers outside 1 to 255 are not stored, so colours_[0] keeps its zero value. The
    // cache is dropped in either case.
    if (item > 0 && item < 256)
        colours_[std::size_t(item)] = colour.rgba();  // opaque: premultiplied alike
    cache_valid_ = false;
}

const QImage& ofdm_grid_picture_t::image(const range_t& x_range, const range_t& y_range, const QSize& size)
{
    if (!cache_valid_ || cache_.size() != size || x_range != cached_x_ || y_range != cached_y_) {
        render(cache_, x_range, y_range, size);
        cached_x_ = x_range;
        cached_y_ = y_range;
        cache_valid_ = true;
    }
    return cache_;
}

// Pixel i sits at i * step from the range's start (the chart maps the ends onto the first and the
// last pixel) and covers half a step either side. Under a cell per pixel the centre's cell shows;
// above, every cell that the pixel covers.
void ofdm_grid_picture_t::_axis_spans(int pixels, const range_t& range, bool downwards, double offset, int cells,
                                      int level, spans_t& out)
{
    out.lo.assign(std::size_t(pixels), 0);
    out.hi.assign(std::size_t(pixels), 0);
    // This is the number of cells per pixel along the axis: a range of 0 to 100 over 51 pixels
    // gives step 2. A single pixel gives step 0 and shows the cell at the range's start.
    const double step = pixels > 1 ? (range.second - range.first) / (pixels - 1) : 0.0;
    const double width = std::abs(step);
    for (int i = 0; i < pixels; ++i) {
        const int from_start = downwards ? pixels - 1 - i : i;
        const double centre = range.first + from_start * step + offset;
        double first = 0, last = 0;
        if (width <= 1) {
            first = last = std::floor(centre);
        } else {
            // At width 3 and centre 10.2, the pixel covers cells floor(8.7) = 8 to ceil(11.7) - 1
            // = 11.
            first = std::floor(centre - width / 2);
            last = std::ceil(centre + width / 2) - 1;
        }
        first = std::max(first, 0.0);
        last = std::min(last, double(cells) - 1);
        if (first > last)
            continue;
        // Base cells become level cells, so 8 to 11 at level 1 gives lo 4 and hi 6. Since last is
        // at most cells - 1, hi never passes ((cells - 1) >> level) + 1, which is the level's
        // count along that axis.
        out.lo[std::size_t(i)] = int(first) >> level;
        out.hi[std::size_t(i)] = (int(last) >> level) + 1;
    }
}

void ofdm_grid_picture_t::render(QImage& image, const range_t& x_range, const range_t& y_range,
                                 const QSize& size) const
{
    if (image.size() != size || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    const int width = size.width(), height = size.height();
    if (width <= 0 || height <= 0)
        return;
    if (grid_.get_top_item() == 0) {
        image.fill(Qt::transparent);
        return;
    }
    const double x_cells = width > 1 ? std::abs(x_range.second - x_range.first) / (width - 1) : 0.0;
    const double y_cells = height > 1 ? std::abs(y_range.second - y_range.first) / (height - 1) : 0.0;
    const double finest = std::min(x_cells, y_cells);
    // The finer axis picks the level, so a level cell is never larger than a pixel on either axis.
    // At 5 cells per pixel, floor(log2 5) = 2 gives level 2, whose cells are 4 x 4. Below 2 cells
    // per pixel the level is 0, and the level is capped at the pyramid's last.
    int level = finest >= 2 ? int(std::floor(std::log2(finest))) : 0;
    level = std::min(level, grid_.get_level_count() - 1);
    spans_t xs, ys;
    _axis_spans(width, x_range, false, 0.0, grid_.get_symbols(), level, xs);
    // Spans are found in level-0 cells. Adding offset_ + 0.5 maps subcarrier k's extent, from k -
    // h - 0.5 to k - h + 0.5, onto [k, k + 1): with h = 512, y = 0 lands at 512.5, which is cell
    // 512.
    _axis_spans(height, y_range, true, offset_ + 0.5, grid_.get_subcarriers(), level, ys);
    // Columns are reduced a tile at a time into bytes (reads along the grid's rows), then the tile
    // is written row by row into the image (writes along its lines).
    constexpr int k_tile = 64;
    std::vector<std::uint8_t> tile(std::size_t(k_tile) * std::size_t(height));
    std::vector<std::uint8_t> scratch;
    for (int first = 0; first < width; first += k_tile) {
        const int columns = std::min(k_tile, width - first);
        for (int c = 0; c < columns; ++c) {
            std::uint8_t* out = tile.data() + std::size_t(c) * std::size_t(height);
            const int i = first + c;
            // Zoomed in, neighbouring pixels often show the same cells: copy rather than read again.
            if (c > 0 && xs.lo[std::size_t(i)] == xs.lo[std::size_t(i - 1)] &&
                xs.hi[std::size_t(i)] == xs.hi[std::size_t(i - 1)])
                std::copy(out - height, out, out);
            else if (xs.lo[std::size_t(i)] < xs.hi[std::size_t(i)])
                _reduce_column(out, level, xs.lo[std::size_t(i)], xs.hi[std::size_t(i)], ys, scratch);
            else
                std::fill(out, out + height, std::uint8_t(0));
        }
        for (int j = 0; j < height; ++j) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(j)) + first;
            // Row j - 1 of this tile was just written for the same columns, so when the y span is
            // equal its pixels are copied rather than looked up again.
            if (j > 0 && ys.lo[std::size_t(j)] == ys.lo[std::size_t(j - 1)] &&
                ys.hi[std::size_t(j)] == ys.hi[std::size_t(j - 1)]) {
                const QRgb* above = reinterpret_cast<const QRgb*>(image.constScanLine(j - 1)) + first;
                std::copy(above, above + columns, line);
                continue;
            }
            const std::uint8_t* in = tile.data() + j;
            for (int c = 0; c < columns; ++c)
                line[c] = colours_[in[std::size_t(c) * std::size_t(height)]];
        }
    }
}

void ofdm_grid_picture_t::_reduce_column(std::uint8_t* out, int level, int row_lo, int row_hi, const spans_t& ys,
                                         std::vector<std::uint8_t>& scratch) const
{
    const std::uint8_t* cells = grid_.level_row(level, row_lo);
    const int columns = grid_.level_subcarriers(level);
    if (row_hi - row_lo > 1) {
        // Several rows under one pixel column: their largest values, once for all pixel rows.
        scratch.assign(cells, cells + columns);
        // After this loop, scratch holds the largest value of each column over rows row_lo to
        // row_hi - 1.
        for (int r = row_lo + 1; r < row_hi; ++r)
            byte_max_rows(scratch.data(), grid_.level_row(level, r), scratch.data(), std::size_t(columns));
        cells = scratch.data();
    }
    const int height = int(ys.lo.size());
    const int* lo = ys.lo.data();
    const int* hi = ys.hi.data();
    // Each pixel row takes the largest item in its column span, and hi never exceeds columns. An
    // empty span lies off the grid and gives 0, which is drawn transparent.
    for (int j = 0; j < height; ++j) {
        out[j] = lo[j] < hi[j] ? byte_max_span(cells + lo[j], std::size_t(hi[j] - lo[j]), std::size_t(columns - lo[j]))
                               : std::uint8_t(0);
    }
}
