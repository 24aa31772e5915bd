#pragma once
// The "Resource Modulation" picture of the custom OFDM page: every used element in the colour of
// its block's modulation (or of IQ values), the selected block's elements above, and a legend of
// the keys present.
#include "ofdm_resource_grid_builder.h"
#include "ui_ofdm_grid_view.h"

#include <QtCore/QMap>

#include <cstdint>
#include <utility>
#include <vector>

class ui_ofdm_resource_modulation_view_t : public ui_ofdm_grid_view_t {
    Q_OBJECT
public:
    explicit ui_ofdm_resource_modulation_view_t(QWidget* parent = nullptr);

    // A grid built elsewhere whose cells hold modulation_item_number(key), with every key that has an item
    // and a legend row (in any order), present or not in the cells.
    void set_resource_grid(ofdm_resource_grid_t grid, int32_t fftLength, int32_t symbolNum,
                           std::vector<modulation_type_t> keys);

public slots:
    void update_resource_modulation(QMap<modulation_type_t, QVector<std::pair<double, double>>> dataMap,
                                    int32_t fftLength, int32_t symbolNum);

protected:
    void showEvent(QShowEvent* event) override;
};
