/*
 * Presents the dialog's value vector as a table without copying it. The layout maps each (row,
 * column) to an index into the vector, and every value query goes through value_index. set_layout
 * resets the whole table, while values_changed only repaints the value columns after the vector
 * was edited in place.
 */
#include "ui_ofdm_iq_values_model.h"

ui_ofdm_iq_values_model_t::ui_ofdm_iq_values_model_t(const values_t* values, QObject* parent)
    : QAbstractTableModel(parent), values_(values)
{
}

void ui_ofdm_iq_values_model_t::set_layout(layout_t layout)
{
    beginResetModel();
    layout_ = std::move(layout);
    endResetModel();
}

int ui_ofdm_iq_values_model_t::value_index(int row, int column) const
{
    const int rows = int(layout_.subcarriers.size());
    if (row < 0 || row >= rows || column < 1 || column > int(layout_.symbols.size()))
        return -1;
    // The slot is (column - 1) * rows + row, so with 2 rows, row 1 of column 2 reads slot 3. An
    // index past the end of the vector is treated as no value.
    const int index = layout_.value_index[std::size_t((column - 1) * rows + row)];
    return index >= 0 && std::size_t(index) < values_->size() ? index : -1;
}

void ui_ofdm_iq_values_model_t::values_changed()
{
    // This is skipped for an empty table or for one without a symbol column, since there is then
    // no value cell to name.
    if (rowCount() && columnCount() > 1)
        emit dataChanged(index(0, 1), index(rowCount() - 1, columnCount() - 1));
}

QString ui_ofdm_iq_values_model_t::value_text(const std::complex<double>& value)
{
    const double re = value.real(), im = value.imag();
    const auto number = [](double v) { return QString::number(v, 'g', 6); };
    QString imaginary;
    // An imaginary part of exactly 1 or -1 prints as a bare i: (2, 1) gives "2+i", and (0, -1)
    // gives "-i".
    if (im == 1)
        imaginary = QStringLiteral("i");
    else if (im == -1)
        imaginary = QStringLiteral("-i");
    else if (im != 0)
        imaginary = number(im) + QLatin1Char('i');
    if (re == 0)
        return imaginary.isEmpty() ? QStringLiteral("0") : imaginary;
    // Only a positive imaginary part needs a plus. A negative one carries its own sign from
    // number, so (2, -1.5) gives "2-1.5i", and a zero one leaves just "2".
    if (im > 0)
        return number(re) + QLatin1Char('+') + imaginary;
    return number(re) + imaginary;
}

int ui_ofdm_iq_values_model_t::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(layout_.subcarriers.size());
}

int ui_ofdm_iq_values_model_t::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(layout_.symbols.size()) + 1;
}

QVariant ui_ofdm_iq_values_model_t::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (index.column() == 0)
        return QString::number(layout_.subcarriers[std::size_t(index.row())]);
    const int v = value_index(index.row(), index.column());
    return v < 0 ? QString() : value_text((*values_)[std::size_t(v)]);
}

QVariant ui_ofdm_iq_values_model_t::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("Subcarrier");
    if (section > 0 && section <= int(layout_.symbols.size()))
        return QStringLiteral("Symbol") + QString::number(layout_.symbols[std::size_t(section - 1)]);
    return QVariant();
}

Qt::ItemFlags ui_ofdm_iq_values_model_t::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    // Cells without a value of the block stay selectable but get no editing flag, which the
    // delegate checks before it creates an editor.
    if (value_index(index.row(), index.column()) < 0)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
