/*
 * Keeps every added field in fields_ and refers to it by index. add records the widget and its
 * commit, installs the event filter, and connects editingFinished to _finish with that index.
 * _finish commits only when the field's state (a spin box's value, a line edit's text) differs
 * from what remember_shown last recorded, or when nothing has been recorded yet. A field that
 * finishes while disabled is marked pending. When its EnabledChange shows it enabled again, a
 * queued call clears the mark and runs _finish once more.
 */
#include "ui_field_edits.h"

#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include <utility>

ui_field_edits_t::ui_field_edits_t(QObject* parent) : QObject(parent) {}

void ui_field_edits_t::add(QLineEdit* field, std::function<void()> commit)
{
    // The index is taken before _watch appends the field, so it names this field's slot. fields_
    // is only ever appended to, so the index stays valid.
    const std::size_t index = fields_.size();
    _watch(field, std::move(commit));
    connect(field, &QLineEdit::editingFinished, this, [this, index] { _finish(index); });
}

void ui_field_edits_t::add(QAbstractSpinBox* field, std::function<void()> commit)
{
    const std::size_t index = fields_.size();
    _watch(field, std::move(commit));
    connect(field, &QAbstractSpinBox::editingFinished, this, [this, index] { _finish(index); });
}

void ui_field_edits_t::_watch(QWidget* widget, std::function<void()> commit)
{
    field_t field;
    field.widget = widget;
    field.commit = std::move(commit);
    fields_.push_back(std::move(field));
    widget->installEventFilter(this);
}

void ui_field_edits_t::remember_shown()
{
    for (field_t& field : fields_)
        field.shown = _state_of(field.widget);
}

void ui_field_edits_t::_finish(std::size_t index)
{
    field_t& field = fields_[index];
    // A destroyed widget leaves a null QPointer, and its finish is dropped.
    if (!field.widget || !_is_edited(field))
        return;
    if (!field.widget->isEnabled()) {
        // Taken away, not finished by the user: the edit waits for the field to come back.
        field.pending = true;
        return;
    }
    // Cleared before the commit, so a queued re-finish that is still waiting does nothing more.
    field.pending = false;
    field.commit();
}

bool ui_field_edits_t::_is_edited(const field_t& field) const
{
    // An invalid shown value means remember_shown has never run, so every finish counts as an
    // edit. Otherwise, shown 5 with a value of 7 commits, and shown 5 with a value of 5 does not.
    return !field.shown.isValid() || field.shown != _state_of(field.widget);
}

bool ui_field_edits_t::eventFilter(QObject* watched, QEvent* event)
{
    // Only the enabling matters: a field that was disabled with an edit pending is re-finished
    // once it is enabled.
    if (event->type() == QEvent::EnabledChange) {
        for (std::size_t index = 0; index < fields_.size(); ++index) {
            const field_t& field = fields_[index];
            if (field.widget != watched || !field.pending || !field.widget->isEnabled())
                continue;
            // After the enabling is over: the page that held the field is still finishing its job.
            QMetaObject::invokeMethod(
                this,
                [this, index] {
                    // Still an edit: a refresh meanwhile shows the configuration again.
                    if (std::exchange(fields_[index].pending, false))
                        _finish(index);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

QVariant ui_field_edits_t::_state_of(const QWidget* widget)
{
    // QSpinBox and QDoubleSpinBox are tried before QAbstractSpinBox, so numeric fields compare by
    // value. Other spin boxes fall back to their text, and any other widget gives an invalid
    // QVariant.
    if (auto* spin = qobject_cast<const QSpinBox*>(widget))
        return spin->value();
    if (auto* spin = qobject_cast<const QDoubleSpinBox*>(widget))
        return spin->value();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    return QVariant();
}
