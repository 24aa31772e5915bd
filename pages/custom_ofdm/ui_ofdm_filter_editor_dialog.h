#pragma once
// The coefficients of the user-defined baseband filter, real parts only: typed one by one,
// inserted, removed, reset, imported from and exported to a text file of comma-separated numbers.
#include "ui_ofdm_table_dialog.h"

#include "signal_lib/lib_types.h"

#include <QtCore/QString>

class ui_ofdm_filter_editor_dialog_t : public ui_ofdm_table_dialog_t {
    Q_OBJECT
public:
    ui_ofdm_filter_editor_dialog_t(cfg_t* cfg, QWidget* parent = nullptr);

    // Most coefficients the configuration takes.
    static constexpr int k_max_coefficients = 2048;
    // Largest coefficient file that is read.
    static constexpr qint64 k_max_file_bytes = 64 * 1024;

    // The real parts with 6 significant digits, joined by ",": "1,0.123457".
    static QString export_text(const dsq::lib_iq_data_arr_t& coefficients);
    // The numbers of a coefficient file (blanks around the text and each number allowed), each
    // with imaginary part 0; false, `coefficients` untouched, when any part is empty, not a
    // number or not finite.
    static bool parse_import_text(const QString& text, dsq::lib_iq_data_arr_t& coefficients);

    const dsq::lib_iq_data_arr_t& get_coefficients() const { return coefficients_; }

    // The tools, for callers that drive them without the tool bar.
    void insert_coefficient();
    void clear_coefficients();
    void import_file();
    void export_file();

protected:
    int row_count() const override { return int(coefficients_.size()); }
    QString cell_text(int row, int column) const override;
    QVariant cell_value(int row, int column) const override;
    void store_cell(int row, int column, const QVariant& data) override;
    void erase_row(int row) override { coefficients_.erase(coefficients_.begin() + row); }
    void write_to_cfg() override;
    int max_rows() const override { return k_max_coefficients; }
    int first_column() const override { return 1; }
    bool resize_columns() const override { return false; }
    bool is_selectable(int column) const override { return column != 0; }

private:
    dsq::lib_iq_data_arr_t coefficients_;
};
