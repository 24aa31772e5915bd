#pragma once
// The cyclic prefix or suffix lengths, symbol by symbol: each row gives symbols (an index list, or
// "All" / "Others" for the default length), a length in percent of the FFT length and the same
// length in samples. OK writes the entries and the default factor.
#include "ui_ofdm_table_dialog.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <vector>

namespace dsq {
namespace custom_ofdm_mod {
class custom_ofdm_cyclic_length_t;
}
} // namespace dsq
class QToolButton;
class ui_label_t;

class ui_ofdm_cyclic_length_dialog_t : public ui_ofdm_table_dialog_t {
    Q_OBJECT
public:
    enum mode_t { prefix_mode = 0, suffix_mode = 1 };

    struct row_t {
        QString symbols;
        double percent = 0;
        int samples = 0;
        bool operator==(const row_t& other) const
        {
            return symbols == other.symbols && percent == other.percent && samples == other.samples;
        }
    };

    ui_ofdm_cyclic_length_dialog_t(cfg_t* cfg, int mode, QWidget* parent = nullptr);

    // The rows of the entries (those with a symbol text) and of the default factor: "All" alone,
    // "Others" after entries, none after entries when the default factor is 0.
    static QVector<row_t> rows_from_entries(const std::vector<dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t>& entries,
                                            double default_factor, int fft_length);
    // The length in samples of a factor of the FFT length, truncated toward zero.
    static int samples_of(double factor, int fft_length);
    // A typed percentage, with the samples it gives (halves rounded away from zero).
    static void set_row_percent(row_t& row, double percent, int fft_length);
    // Typed samples, at most the FFT length, with the percentage they give.
    static void set_row_samples(row_t& row, int samples, int fft_length);
    // A typed symbol text: a word holding "all" or "other" (any case) gives "All" or "Others";
    // an index list is kept in its normalised form when it names a symbol below symbol_count.
    // False when the row stays as it was.
    static bool set_row_symbols(row_t& row, const QString& text, int symbol_count);
    // "Error: Multiple definitions for symbol N" for the first symbol that a row names again,
    // empty when none does.
    static QString duplicate_message(const QVector<row_t>& rows);

    const QVector<row_t>& get_rows() const { return rows_; }
    ui_label_t* get_error_label() const { return error_label_; }
    QToolButton* get_preset_button() const { return preset_button_; }

protected:
    int row_count() const override { return rows_.size(); }
    QString cell_text(int row, int column) const override;
    QVariant cell_value(int row, int column) const override;
    void store_cell(int row, int column, const QVariant& data) override;
    void erase_row(int row) override { rows_.remove(row); }
    void write_to_cfg() override;
    int min_rows() const override { return 0; }
    void after_update() override;

private:
    void load_from_cfg();
    void _build_tools();
    void _apply_preset(double factor);

    int mode_;
    QMap<int, QString> mode_names_;
    QVector<row_t> rows_;
    double default_factor_ = 0;
    int symbol_count_ = 0;
    int fft_length_ = 0;
    ui_label_t* error_label_ = nullptr;
    QToolButton* preset_button_ = nullptr;
};
