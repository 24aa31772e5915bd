#pragma once
// The points a chart curve shows, as vectors, whether it holds vectors or evenly spaced data.
#include "ui_vchart_curve_item.h"

#include <QtCore/QVector>

inline QVector<double> curve_x(const ui_vchart_curve_item_t* curve)
{
    QVector<double> x(curve->get_point_count());
    for (int i = 0; i < x.size(); ++i)
        x[i] = curve->get_x_at(i);
    return x;
}

inline QVector<double> curve_y(const ui_vchart_curve_item_t* curve)
{
    QVector<double> y(curve->get_point_count());
    for (int i = 0; i < y.size(); ++i)
        y[i] = curve->get_y_at(i);
    return y;
}
