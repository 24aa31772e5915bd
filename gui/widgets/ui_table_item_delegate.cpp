/*
 * Opens one editor per cell edit and records its cell and starting state. On the editor's first
 * finish it closes the editor and reports the new value only if that state changed. createEditor
 * asks the subclass for the editor, lifts its size limits, installs the wheel guard and hooks the
 * finish signal for its kind. The finish handler takes the record out, so a second finish finds
 * nothing.
 */
#include "ui_table_item_delegate.h"

#include "ui_wheel_guard.h"

#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

ui_table_item_delegate_t::ui_table_item_delegate_t(QObject* parent) : QStyledItemDelegate(parent)
{
    // The signal's row and column travel by this name through queued connections and spies.
    qRegisterMetaType<uint32_t>("uint32_t");
}

ui_table_item_delegate_t::~ui_table_item_delegate_t() = default;

QWidget* ui_table_item_delegate_t::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return nullptr;
    QWidget* editor = create_column_editor(parent, index);
    if (!editor)
        return nullptr;
    // The kit's fixed control sizes give way to the cell, which the editor covers exactly.
    editor->setMinimumSize(0, 0);
    editor->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ui_wheel_guard_t::install(editor);
    // The start is captured after the subclass has set the value, so comparing against it at
    // finish shows whether the user changed anything.
    editors_.insert(editor, {QPersistentModelIndex(index), editor_state(editor)});
    auto* self = const_cast<ui_table_item_delegate_t*>(this);
    // A destroyed editor drops its record, so the hash keeps no entry for an editor that closed
    // without finishing.
    connect(editor, &QObject::destroyed, self, [self](QObject* gone) { self->editors_.remove(gone); });
    // An editor of any other kind is never connected and so never reports.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        connect(spin, &QAbstractSpinBox::editingFinished, self, &ui_table_item_delegate_t::_on_editor_editing_finished);
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        connect(edit, &QLineEdit::editingFinished, self, &ui_table_item_delegate_t::_on_editor_editing_finished);
    else if (auto* list = qobject_cast<QComboBox*>(editor))
        // Choosing another entry is the whole edit.
        connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), self,
                &ui_table_item_delegate_t::_on_editor_editing_finished);
    return editor;
}

void ui_table_item_delegate_t::setEditorData(QWidget*, const QModelIndex&) const {}

void ui_table_item_delegate_t::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void ui_table_item_delegate_t::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

QVariant ui_table_item_delegate_t::editor_state(const QWidget* editor)
{
    if (auto* spin = qobject_cast<const QSpinBox*>(editor))
        return spin->value();
    if (auto* spin = qobject_cast<const QDoubleSpinBox*>(editor))
        return spin->value();
    if (auto* edit = qobject_cast<const QLineEdit*>(editor))
        return edit->text();
    if (auto* list = qobject_cast<const QComboBox*>(editor))
        return list->currentIndex();
    return QVariant();
}

QVariant ui_table_item_delegate_t::editor_data(QWidget* editor, int) const
{
    return editor_state(editor);
}

ui_double_spin_box_t* ui_table_item_delegate_t::double_spin_editor(QWidget* parent, const QModelIndex& index,
                                                                   double low, double high, int decimals)
{
    auto* spin = new ui_double_spin_box_t(parent);
    // The decimals first: the range is rounded to them.
    spin->setDecimals(decimals);
    spin->setRange(low, high);
    // UserRole holds the exact value, and setValue clamps it to the range: for example, 12.5 with
    // a range of 0 to 10 starts at 10.
    spin->setValue(index.data(Qt::UserRole).toDouble());
    return spin;
}

void ui_table_item_delegate_t::_on_editor_editing_finished()
{
    auto* editor = qobject_cast<QWidget*>(sender());
    // Return and then the focus leaving both finish an edit: only the first one counts.
    const open_editor_t open = editors_.take(editor);
    // Stops for a sender that is not a widget, an editor that has already reported, or an editor
    // whose cell has gone.
    if (!editor || !open.index.isValid())
        return;
    // Cuts every connection from this editor, including the destroyed handler, so later signals
    // never reach this delegate.
    disconnect(editor, nullptr, this, nullptr);
    // For example, a list still at position 2 compares equal to its start of 2 and yields an
    // invalid value.
    const QVariant data = editor_state(editor) == open.start ? QVariant() : editor_data(editor, open.index.column());
    // Row and column are copied before closeEditor, so the report does not rely on the index once
    // the editor is closed.
    const auto row = uint32_t(open.index.row());
    const auto column = uint32_t(open.index.column());
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (data.isValid())
        emit sig_data_modified(row, column, data);
}
