#pragma once
// One item of a resource grid view (one kind or one modulation key): its cells live in the view's
// shared grid under the item's number. Its x/y data are the corners of its occupied bounding box,
// so the view box's auto range and integer snap treat it like any data item. One item of a view
// draws the whole grid picture; the others paint nothing of their own.
#include "ofdm_grid_picture.h"

#include "gui/vchart/ui_vchart_data_item.h"

#include <cstddef>
#include <memory>

class ui_ofdm_grid_item_t : public ui_vchart_data_item_t {
    Q_OBJECT
public:
    // The attribute "brush_color" starts at `colour`.
    ui_ofdm_grid_item_t(std::shared_ptr<ofdm_grid_picture_t> picture, int number, const QColor& colour,
                        QWidget* parent = nullptr);

    int get_number() const { return number_; }
    // Reads the item's extent from the picture's grid into the data (empty: no data).
    void refresh_from_grid();
    void set_draws_picture(bool on) { draws_picture_ = on; }
    bool draws_picture() const { return draws_picture_; }

    // Whether the cell shows this item (a higher item on the same cell hides it).
    bool contains_cell(int symbol, int subcarrier) const;
    std::size_t get_cell_count() const;

    void paint(QPainter* painter) override;

private:
    std::shared_ptr<ofdm_grid_picture_t> picture_;
    int number_;
    bool draws_picture_ = false;
};
