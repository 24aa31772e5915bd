#include "ui_custom_table_delegate.h"

#include "ui_line_edit.h"
#include "ui_spin_box.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace {

constexpr int k_symbol_column = 4;
constexpr int k_mag_column = 2;
constexpr int k_phase_column = 3;
constexpr double k_max_value = 1e9;

} // namespace

ui_custom_table_delegate_t::ui_custom_table_delegate_t(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* ui_custom_table_delegate_t::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                  const QModelIndex& index) const
{
    index_ = index;
    if (!index.isValid() || index.column() > k_symbol_column)
        return nullptr;
    auto* self = const_cast<ui_custom_table_delegate_t*>(this);
    if (index.column() == k_symbol_column) {
        auto* spin = new ui_spin_box_t(parent);
        spin->setRange(0, 10000);
        spin->setDisplayIntegerBase(16);
        spin->setValue(index.data().toString().toInt(nullptr, 16));
        connect(spin, &QAbstractSpinBox::editingFinished, self,
                &ui_custom_table_delegate_t::_on_editor_editing_finished);
        return spin;
    }
    auto* edit = new ui_line_edit_t(parent);
    // A plain C-locale number, an exponent allowed (the table shows small values as 2.5e-07).
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[-]?\\d*\\.?\\d*([eE][-+]?\\d*)?$")), edit));
    connect(edit, &QLineEdit::editingFinished, self, &ui_custom_table_delegate_t::_on_editor_editing_finished);
    return edit;
}

void ui_custom_table_delegate_t::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

bool ui_custom_table_delegate_t::parse_cell_text(int column, const QString& text, const QString& shown,
                                                 double& value)
{
    if (text == shown)
        return false;
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (column == k_mag_column)
        v = std::min(std::max(v, 0.0), k_max_value);
    else if (column == k_phase_column)
        v = std::min(std::max(v, -180.0), 180.0);
    else
        v = std::min(std::max(v, -k_max_value), k_max_value);
    value = v;
    return true;
}

void ui_custom_table_delegate_t::_on_editor_editing_finished()
{
    auto* editor = qobject_cast<QWidget*>(sender());
    if (!index_.isValid() || !editor)
        return;
    const int row = index_.row();
    const int column = index_.column();
    QVariant data;
    if (auto* spin = qobject_cast<ui_spin_box_t*>(editor)) {
        data = spin->value();
    } else if (auto* edit = qobject_cast<ui_line_edit_t*>(editor)) {
        double value = 0;
        if (parse_cell_text(column, edit->text(), index_.data().toString(), value))
            data = value;
    }
    // Closing first: the report rebuilds the table, which ends this editor's index.
    index_ = QPersistentModelIndex();
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (data.isValid())
        emit sig_data_modified(row, column, data);
}
