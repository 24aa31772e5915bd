#pragma once
// What the three MAC-header dialogs of the IEEE 802.15.4 and G.9959 pages share: the window
// "MHR (MAC Header)-Hexadecimal Input", a two-column table ("Header Field", "Settings (Hex)") whose
// row 0 holds the MAC header state box ("Off", "On") and whose further rows hold one hexadecimal
// field editor each, one validator per pattern, OK and Cancel, and the keyboard rule: Return
// finishes the focused field, clicks a focused button and moves the focus on; every other key,
// Escape included, does nothing. The dialogs edit copies; OK is offered only while the copy is one
// the configuration takes, and a field it would refuse is marked with what it admits.
#include "gui/widgets/ui_dialog_base.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSize>
#include <QtCore/QStringList>

class QComboBox;
class QLineEdit;
class QTableWidget;
class ui_push_button_t;

class ui_iot_dialog_mhr_base_t : public ui_dialog_base_t {
public:
    ~ui_iot_dialog_mhr_base_t() override;

    QTableWidget* get_table() const { return m_table; }
    QComboBox* get_state_box() const { return m_state_box; }
    // The editor of a field row; fields are numbered from 0 for table row 1.
    QLineEdit* get_field(int field) const { return m_fields.value(field); }
    int get_field_count() const { return m_fields.size(); }
    ui_push_button_t* get_ok_button() const { return m_ok_button; }
    ui_push_button_t* get_cancel_button() const { return m_cancel_button; }
    // The hint a refused field carries (its tooltip); empty for a field the configuration takes.
    QString get_field_hint(int field) const;

protected:
    struct field_spec_t {
        QString label;   // translated
        QString pattern; // the validator's regular expression
    };

    explicit ui_iot_dialog_mhr_base_t(QWidget* parent);

    // Builds the table with the state row and one row per field, the buttons and the layout, and
    // connects the editors to the hooks below; the dialog then takes the given size.
    void build(const QList<field_spec_t>& fields, QSize size);

    void keyPressEvent(QKeyEvent* event) override;
    // Shows the held values (update_fields).
    void showEvent(QShowEvent* event) override;

    // Shows the held values in the editors and judges them.
    virtual void update_fields() = 0;
    // The user chose the state: the held MAC header state follows, then the fields are shown anew.
    virtual void on_state_chosen(bool on) = 0;
    // A field editor finished with this text.
    virtual void on_field_edited(int field, const QString& text) = 0;

    // Marks a field as refused, with the hint as tooltip; an empty hint clears the mark.
    void mark_field(int field, const QString& hint);
    void set_ok_allowed(bool allowed);

    QStringList m_row_labels;
    ui_push_button_t* m_ok_button = nullptr;
    ui_push_button_t* m_cancel_button = nullptr;
    QTableWidget* m_table = nullptr;
    QComboBox* m_state_box = nullptr;
    QList<QLineEdit*> m_fields;
    QMap<bool, QString> m_state_texts;
};
