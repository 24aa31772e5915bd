#pragma once
// The table of an IQ values block over the dialog's working values, without an item per cell:
// one row per subcarrier, column 0 the subcarrier index and one column per symbol. Texts are made
// when the view asks for them.
#include "signal_lib/lib_types.h"

#include <QtCore/QAbstractTableModel>

#include <complex>
#include <vector>

class ui_ofdm_iq_values_model_t : public QAbstractTableModel {
    Q_OBJECT
public:
    using values_t = dsq::lib_iq_data_arr_t;

    struct layout_t {
        std::vector<int> symbols;      // one per column after the first
        std::vector<int> subcarriers;  // one per row
        std::vector<int> value_index;  // per (column - 1) * rows + row, the working value; -1 none
    };

    ui_ofdm_iq_values_model_t(const values_t* values, QObject* parent = nullptr);

    // Replaces the layout (a reset of the whole table).
    void set_layout(layout_t layout);
    const layout_t& get_layout() const { return layout_; }
    // The working value shown in a cell, -1 for column 0 and for cells without a value.
    int value_index(int row, int column) const;
    // Tells the view that every value may have changed.
    void values_changed();

    // The text of a value: its parts in the general format with six significant digits, "i" for
    // the imaginary unit and the parts that are zero left out.
    static QString value_text(const std::complex<double>& value);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const values_t* values_;
    layout_t layout_;
};
