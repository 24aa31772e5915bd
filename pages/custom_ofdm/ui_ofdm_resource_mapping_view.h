#pragma once
// The "Resource Mapping" picture of the custom OFDM page: every occupied cell of the frame in the
// colour of its block's kind, the selected block's cells in the selection colour above them.
#include "ofdm_resource_grid_builder.h"
#include "ui_ofdm_grid_view.h"

#include <cstdint>
#include <utility>

class ui_ofdm_resource_mapping_view_t : public ui_ofdm_grid_view_t {
    Q_OBJECT
public:
    explicit ui_ofdm_resource_mapping_view_t(QWidget* parent = nullptr);

    // A grid built elsewhere whose cells hold ofdm_mapping_item_t numbers.
    void set_resource_grid(ofdm_resource_grid_t grid, int32_t fftLength, int32_t symbolNum);

    ui_ofdm_grid_item_t* get_item(ofdm_mapping_item_t item) const;

public slots:
    void update_resource_mapping(QVector<std::pair<double, double>> selectMap,
                                 QVector<std::pair<double, double>> dataMap,
                                 QVector<std::pair<double, double>> preambleMap,
                                 QVector<std::pair<double, double>> pilotMap, int32_t fftLength,
                                 int32_t symbolNum);

private:
    QString preamble_colour_ = QStringLiteral("#0000FF");
    QString pilot_colour_ = QStringLiteral("#599A39");
    QString data_colour_ = QStringLiteral("#FFD700");
    QString selection_colour_ = QStringLiteral("#00ff00");
};
