#pragma once
// The carriers of the multicarrier setting, each a frequency offset in Hz and a power offset in
// dB, edited together and written together by OK.
#include "ui_ofdm_table_dialog.h"

#include <utility>
#include <vector>

class ui_ofdm_multi_carrier_offset_dialog_t : public ui_ofdm_table_dialog_t {
    Q_OBJECT
public:
    ui_ofdm_multi_carrier_offset_dialog_t(cfg_t* cfg, QWidget* parent = nullptr);

    // Most carriers the configuration keeps.
    static constexpr int k_max_carriers = 32;

    // The offset with the prefix its magnitude reaches (none, k, M, G), 6 significant digits,
    // " " and the prefix before "Hz": 1.5e6 -> "1.5 MHz", -2e5 -> "-200 kHz", 0 -> "0 Hz".
    static QString frequency_text(double hertz);

    // (frequency offset in Hz, power offset in dB) per carrier.
    const std::vector<std::pair<double, double>>& get_carriers() const { return carriers_; }

protected:
    int row_count() const override { return int(carriers_.size()); }
    QString cell_text(int row, int column) const override;
    QVariant cell_value(int row, int column) const override;
    void store_cell(int row, int column, const QVariant& data) override;
    void erase_row(int row) override { carriers_.erase(carriers_.begin() + row); }
    void write_to_cfg() override;
    int max_rows() const override { return k_max_carriers; }

private:
    std::vector<std::pair<double, double>> carriers_;
};
