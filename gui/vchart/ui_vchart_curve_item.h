#pragma once
#include "ui_vchart_data_item.h"
#include "vchart_curve_data.h"
#include "vchart_helpers.h"

#include <QtCore/QPointF>
#include <QtCore/QVector>
#include <QtGui/QPainterPath>

#include <memory>

// Data drawn as a connected line in the plot's view box. The pixel path is cached and built again
// only when the data, the view ranges, the scene rectangle or the clipping changed since it was
// built (checked at each paint, so it never goes stale); repaints and look changes replay it.
// With clipping on, only the samples around the visible x range are read and thinned to two
// points per pixel column, so a build costs what the visible part costs, not what the whole data
// set costs. Clipping expects ascending x. Points that are not finite are left out of the path:
// the line breaks there. Evenly spaced data (the previews') can be given as a shared
// vchart_curve_data_t instead of vectors: the curve then keeps no x at all and thins through the
// data's block extremes, so a path costs a few lookups per pixel column however many samples the
// view spans.
class ui_vchart_curve_item_t : public ui_vchart_data_item_t {
public:
    explicit ui_vchart_curve_item_t(QWidget* parent = nullptr);

    void paint(QPainter* painter) override;
    void rebuild() override;
    void set_data(const QVector<double>& x, const QVector<double>& y) override;
    void apply_style(QPainter* painter) override;

    // Shows evenly spaced data in place of the vectors (which are emptied); null shows nothing.
    void set_even_data(std::shared_ptr<const vchart_curve_data_t> data);
    // Lets go of the even data while its replacement is being prepared (returned, so the caller
    // chooses the thread that frees it): the path built last is still drawn as long as the view
    // does not change (then nothing is), no change is announced.
    std::shared_ptr<const vchart_curve_data_t> park_even_data();
    const std::shared_ptr<const vchart_curve_data_t>& get_even_data() const { return even_data_; }
    // The points shown, whichever way they were given.
    int get_point_count() const;
    double get_x_at(int i) const;
    double get_y_at(int i) const;
    vchart_range_t get_x_bounds() const override;
    vchart_range_t get_y_bounds() const override;

    // Takes effect at the next rebuild of the path.
    void set_clip_to_view(bool clip) { clip_to_view_ = clip; }
    bool get_clip_to_view() const { return clip_to_view_; }
    // The cached path in root-item pixels, built first when it is out of date.
    const QPainterPath& get_path();

private:
    // What a built path depends on besides the look.
    struct path_key_t {
        vchart_range_t x_range;
        vchart_range_t y_range;
        QRect scene;
        bool clip;
        quint64 data_serial;
        bool operator==(const path_key_t& other) const;
    };

    path_key_t _current_key() const;
    void _build_path(const path_key_t& key);
    // The index range [first, end) of the samples that reach the path.
    void _visible_range(const path_key_t& key, int& first, int& end) const;
    // The same for even data.
    void _visible_even_range(const path_key_t& key, std::size_t& first, std::size_t& end) const;
    QVector<QPointF> _even_points(const path_key_t& key) const;
    const QPainterPath& _parked_path(const path_key_t& key);

    QPainterPath path_;
    bool clip_to_view_ = false;
    bool built_ = false;
    path_key_t built_key_{};
    quint64 data_serial_ = 0;
    std::shared_ptr<const vchart_curve_data_t> even_data_;
    bool parked_ = false;
    std::pair<vchart_range_t, vchart_range_t> parked_bounds_;
};

// Point i = (x[i], y[i]) for every index of x (that y also has).
QVector<QPointF> zip_points(const QVector<double>& x, const QVector<double>& y);
// The same for the indices first to end - 1.
QVector<QPointF> zip_points(const QVector<double>& x, const QVector<double>& y, int first, int end);

// Thins ascending samples to count buckets (at least 2) evenly spaced between the first and the
// last x, each giving (centre, largest y) then (centre, smallest y). Samples with NaN x or y are
// skipped, and so are buckets without samples. Data of at most count samples is returned as is.
QVector<QPointF> decimate_min_max(const QVector<double>& x, const QVector<double>& y, int count);
// The same over the indices first to end - 1, without copying them.
QVector<QPointF> decimate_min_max(const QVector<double>& x, const QVector<double>& y, int first, int end,
                                  int count);
