#include "ui_line_edit.h"

#include "number_format.h"
#include "ui_metrics.h"

#include <QtCore/QRegExp>
#include <QtCore/QRegularExpression>
#include <QtGui/QRegExpValidator>

#include <cmath>
#include <utility>

namespace {

constexpr int k_long_text_length = 31;

// Units of the types 6 to 30, in code order.
const char* const k_unit_texts[] = {
    "dBm", "dBmV", "dBmA", "dBuV", "dBuA", "A",    "V",       "W", "dBm/Hz", "%", "dB", "dBc", "m",
    "mm",  "feet", "in",   "dB/m", "dB/ft", "unit", "symol/s", "°", "Ω",      "S", "F",  "H",
};
constexpr int k_first_unit_type = line_value_dbm;
constexpr int k_last_unit_type = line_value_henry;

// The validator pattern of a type; empty for types without one. The '|' inside the brackets is
// an accepted character, as it always was.
QString validator_pattern(int type)
{
    switch (type) {
    case line_value_integer:
        return QStringLiteral("^[-]?\\d*[m|M|k|K|g|G]?$");
    case line_value_frequency:
        return QStringLiteral("^[-]?\\d*\\.?\\d*\\s*[k|K|m|M|g|G]?(hz|Hz|hZ|HZ)?$");
    case line_value_time:
        return QString::fromUtf8("^[-]?\\d*\\.?\\d*\\s*[m|M|u|U|μ|N|n]?s?$");
    default:
        return QString();
    }
}

// The prefix key of a shown value: frequencies and times have their own ranges, every other type
// the default "f" to "T".
int prefix_key(int type, double value)
{
    QList<double> thresholds;
    QList<int> keys;
    if (type == line_value_frequency) {
        thresholds = {1, 1e3, 1e6, 1e9};
        keys = {8, 9, 10, 11};
    } else if (type == line_value_time) {
        thresholds = {1e-9, 1e-6, 1e-3, 1};
        keys = {5, 6, 7, 8};
    }
    return get_si_prefix_key(value, thresholds, keys);
}

} // namespace

QString line_value_unit_text(int type)
{
    if (type == line_value_frequency)
        return QStringLiteral("Hz");
    if (type == line_value_time)
        return QStringLiteral("s");
    if (type >= k_first_unit_type && type <= k_last_unit_type)
        return QString::fromUtf8(k_unit_texts[type - k_first_unit_type]);
    return QString();
}

ui_line_edit_t::ui_line_edit_t(QWidget* parent) : ui_line_edit_t(QString(), parent) {}

ui_line_edit_t::ui_line_edit_t(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    setFixedHeight(k_ui_control_height);
    // Connected before any handler: these run first, so what the handlers show can be told apart.
    connect(this, &QLineEdit::textChanged, this, [this] { ++text_changes_; });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        ++finished_count_;
        text_changes_at_finish_ = text_changes_;
    });
}

ui_line_edit_t::~ui_line_edit_t() = default;

void ui_line_edit_t::set_value_type(int type)
{
    value_type_ = type;
    const QString pattern = validator_pattern(type);
    if (pattern.isEmpty())
        return;
    auto* validator = new QRegExpValidator(QRegExp(pattern), this);
    setValidator(validator);
    // A type set again replaces the validator it installed before.
    delete std::exchange(own_validator_, validator);
}

void ui_line_edit_t::set_value(double value, int decimals, const QString& suffix)
{
    last_value_ = value;
    last_decimals_ = decimals;
    last_suffix_ = suffix;
    shows_value_ = true;
    if (value_type_ == line_value_number) {
        QString text = QString::number(value, 'f', decimals);
        trim_trailing_zeros(text);
        ++shown_count_;
        setText(text + suffix);
        return;
    }
    if (!std::isfinite(value)) {
        _show_text(QString::number(value), true);
        return;
    }
    const int key = prefix_key(value_type_, value);
    const QString text = QString::number(value * si_prefix_scale(key), 'g', 6) + QLatin1Char(' ') +
                         si_prefix_names().value(key) + line_value_unit_text(value_type_);
    _show_text(text, true);
}

// The first multiplier letter found in the type's order wins, wherever it stands.
double ui_line_edit_t::_multiplier() const
{
    const QString shown = text();
    const auto has = [&shown](const char* letter) { return shown.contains(QLatin1String(letter), Qt::CaseInsensitive); };
    if (value_type_ == line_value_integer || value_type_ == line_value_frequency) {
        if (has("k"))
            return 1e3;
        if (has("m"))
            return 1e6;
        if (has("g"))
            return 1e9;
    } else if (value_type_ == line_value_time) {
        if (has("m"))
            return 1e-3;
        if (has("u"))
            return 1e-6;
        if (shown.contains(QChar(0x03BC)))
            return 1e-6;
        if (has("n"))
            return 1e-9;
    }
    return 1;
}

double ui_line_edit_t::get_value() const
{
    // The number must start the text; an exponent directly after it belongs to it ("1e6").
    static const QRegularExpression number(QStringLiteral("^-?\\d*\\.?\\d*(?:[eE][-+]?\\d+)?"));
    const QString shown = text();
    bool ok = false;
    const double parsed = number.match(shown).captured(0).toDouble(&ok);
    return ok ? _multiplier() * parsed : last_value_;
}

void ui_line_edit_t::set_display_text(const QString& text, bool long_text_rule)
{
    shows_value_ = false;
    _show_text(text, long_text_rule);
}

void ui_line_edit_t::_show_text(const QString& text, bool long_text_rule)
{
    ++shown_count_;
    QString shown = text;
    if (long_text_rule) {
        if (text.size() > k_long_text_length) {
            setToolTip(text);
            if (!isEnabled())
                shown = text.left(k_long_text_length) + QStringLiteral("...");
        } else {
            setToolTip(QString());
        }
    }
    setText(shown);
    setCursorPosition(0);
}

void ui_line_edit_t::set_hex_value(quint64 value, int digits)
{
    const QString hex = QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    set_display_text(QStringLiteral("0x") + hex, true);
}

void ui_line_edit_t::focusInEvent(QFocusEvent* event)
{
    emit sig_focus_in();
    QLineEdit::focusInEvent(event);
}

template <typename run_t>
void ui_line_edit_t::_keep_value_across(run_t run)
{
    const quint64 finished = finished_count_;
    const quint64 shown = shown_count_;
    run();
    // The handlers answer an accepted value by showing it; silence means the old value stays. A
    // field disabled meanwhile (its page held for a job) was interrupted, not refused: what was
    // typed stays for when it is back.
    if (finished_count_ != finished && shown_count_ == shown && text_changes_ == text_changes_at_finish_ &&
        shows_value_ && isEnabled())
        set_value(last_value_, last_decimals_, last_suffix_);
}

void ui_line_edit_t::focusOutEvent(QFocusEvent* event)
{
    _keep_value_across([&] { QLineEdit::focusOutEvent(event); });
}

void ui_line_edit_t::keyPressEvent(QKeyEvent* event)
{
    _keep_value_across([&] { QLineEdit::keyPressEvent(event); });
}
