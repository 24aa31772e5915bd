#pragma once
// The crest-factor-reduction filter mask: (frequency, amplitude) points in the order the user
// builds them, frequencies in MHz while the dialog is open.
#include "ui_ofdm_table_dialog.h"

#include "signal_lib/lib_crest_factor_reduce_setting.h"

class ui_ofdm_filter_mask_dialog_t : public ui_ofdm_table_dialog_t {
    Q_OBJECT
public:
    ui_ofdm_filter_mask_dialog_t(cfg_t* cfg, QWidget* parent = nullptr);

    // Points with frequencies in MHz.
    const dsq::common_lib::lib_filter_mask_t& get_points() const { return points_; }

protected:
    int row_count() const override { return int(points_.size()); }
    QString cell_text(int row, int column) const override;
    QVariant cell_value(int row, int column) const override;
    void store_cell(int row, int column, const QVariant& data) override;
    void erase_row(int row) override { points_.erase(points_.begin() + row); }
    void write_to_cfg() override;

private:
    dsq::common_lib::lib_filter_mask_t points_;
};
