#pragma once
// What the setup trees share: lists filled from a text table in key order, the
// stored key shown by its text, and read-only fields that open a dialog when clicked into.
#include "ui_combo_box.h"
#include "ui_combo_widget.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>

class QObject;
class ui_line_edit_t;

template <class key_t>
void fill_combo(QComboBox* list, const QMap<key_t, QString>& texts)
{
    list->clear();
    list->addItems(texts.values()); // key order
}

template <class key_t>
void fill_combo(ui_combo_widget_t* row, const QMap<key_t, QString>& texts)
{
    fill_combo(static_cast<QComboBox*>(row->combo_box), texts);
}

// A labelled list showing the table's texts.
template <class key_t>
ui_combo_widget_t* combo_row(const QString& label, const QMap<key_t, QString>& texts)
{
    auto* row = new ui_combo_widget_t(label);
    fill_combo(row, texts);
    return row;
}

// A key without a text leaves the list as it is.
template <class key_t>
void select_key(QComboBox* list, const QMap<key_t, QString>& texts, key_t key)
{
    if (texts.contains(key))
        list->setCurrentText(texts.value(key));
}

template <class key_t>
void select_key(ui_combo_widget_t* row, const QMap<key_t, QString>& texts, key_t key)
{
    select_key(static_cast<QComboBox*>(row->combo_box), texts, key);
}

// The key at a list position, in ascending key order.
template <class key_t>
key_t key_at(const QMap<key_t, QString>& texts, int index)
{
    return texts.keys().value(index);
}

// The field gives up the focus when it gets it, and `open` runs once the focus change is over,
// once per focus-in (a second focus-in while a dialog is pending opens nothing more).
void connect_dialog_field(QObject* context, ui_line_edit_t* field, const std::function<void()>& open);
