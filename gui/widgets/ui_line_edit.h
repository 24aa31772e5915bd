#pragma once
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtWidgets/QLineEdit>

class QValidator;

// Value types of ui_line_edit_t. Codes not listed (0 and 3 included) behave like the unit types
// with an empty unit.
enum ui_line_value_type_t : int {
    line_value_none = 0,
    line_value_number = 1,     // fixed decimals and the caller's suffix
    line_value_integer = 2,    // SI prefix, no unit; k, m (mega) and g typed as multipliers
    line_value_frequency = 4,  // "Hz" with no prefix, "k", "M" or "G"
    line_value_time = 5,       // "s" with "n", "u", "m" or no prefix
    line_value_dbm = 6,
    line_value_dbmv = 7,
    line_value_dbma = 8,
    line_value_dbuv = 9,
    line_value_dbua = 10,
    line_value_ampere = 11,
    line_value_volt = 12,
    line_value_watt = 13,
    line_value_dbm_per_hz = 14,
    line_value_percent = 15,
    line_value_db = 16,
    line_value_dbc = 17,
    line_value_metre = 18,
    line_value_millimetre = 19,
    line_value_feet = 20,
    line_value_inch = 21,
    line_value_db_per_metre = 22,
    line_value_db_per_foot = 23,
    line_value_unit = 24,
    line_value_symbol_rate = 25,
    line_value_degree = 26,
    line_value_ohm = 27,
    line_value_siemens = 28,
    line_value_farad = 29,
    line_value_henry = 30,
};

// The unit text that follows the prefix for a value type; empty for types without a unit.
QString line_value_unit_text(int type);

// The one-line numeric field: shows a value scaled to an SI prefix with its unit and reads typed
// text back into a double, honouring the multiplier letters of its type.
class ui_line_edit_t : public QLineEdit {
    Q_OBJECT
public:
    explicit ui_line_edit_t(QWidget* parent = nullptr);
    ui_line_edit_t(const QString& text, QWidget* parent = nullptr);
    ~ui_line_edit_t() override;

    // Types 2, 4 and 5 install their validator; other types leave the current validator.
    void set_value_type(int type);
    int get_value_type() const { return value_type_; }

    // Type 1: fixed decimals with trailing zeros dropped, then the suffix. Other types: six
    // significant digits, " ", the prefix and the unit (decimals and suffix unused). A non-finite
    // value shows Qt's text alone ("nan", "inf", "-inf").
    // A field showing a value shows it again after an edit it finished (Return or leaving it)
    // unless the handlers of editingFinished showed another: a refused or unchanged value never
    // leaves the typed text on screen. A field disabled by then keeps the typed text: its edit was
    // interrupted (the page is held for a job), and its owner may take it once it is back.
    void set_value(double value, int decimals = 6, const QString& suffix = QString());
    // The number at the start of the text (an exponent included) times the type's multiplier
    // letter; the value last given to set_value when the text holds no number there.
    double get_value() const;

    // With the long-text rule, a text above 31 characters becomes the tooltip and a disabled field
    // shows it cut to 31 characters and "..."; a shorter text clears the tooltip. The field then
    // shows a text, not a value: an edit keeps what was typed.
    void set_display_text(const QString& text, bool long_text_rule);
    // "0x" and the value in upper-case hex, padded with '0' to at least `digits` digits.
    void set_hex_value(quint64 value, int digits);

signals:
    void sig_focus_in();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double _multiplier() const;
    void _show_text(const QString& text, bool long_text_rule);
    // Runs an event that may finish an edit; shows the kept value again when it did and nothing
    // answered with a new one.
    template <typename run_t>
    void _keep_value_across(run_t run);

    int value_type_ = line_value_none;
    double last_value_ = 0;
    int last_decimals_ = 6;
    QString last_suffix_;
    bool shows_value_ = false;
    quint64 shown_count_ = 0;     // texts shown by the program
    quint64 finished_count_ = 0;  // editingFinished emissions
    quint64 text_changes_ = 0;    // textChanged emissions, by typing or by any setText
    quint64 text_changes_at_finish_ = 0;
    QValidator* own_validator_ = nullptr;
};
