// The value entry field: texts shown per value type, texts read back with their multiplier
// letters and exponents, the validators, the last-value rule, hex and long texts, and the
// labelled row.
#include "gui_test_support.h"
#include "ui_label.h"
#include "ui_line_edit.h"
#include "ui_line_widget.h"

#include <gtest/gtest.h>

#include <QtGui/QFocusEvent>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>

#include <cmath>
#include <limits>

namespace {

constexpr double k_inf = std::numeric_limits<double>::infinity();
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

struct shown_case_t {
    int type;
    double value;
    int decimals;
    const char* suffix;
    const char* expected;
};

struct read_case_t {
    int type;
    const char* text;
    double expected;
};

struct validate_case_t {
    int type;
    const char* text;
    QValidator::State expected;
};

} // namespace

TEST(line_edit, set_value_texts_per_type)
{
    const shown_case_t cases[] = {
        // Frequency: no prefix below 1e3, then k, M, G up to any size.
        {4, 2.4e9, 0, "", "2.4 GHz"},
        {4, M_PI * 1e6, 0, "", "3.14159 MHz"},
        {4, 999, 0, "", "999 Hz"},
        {4, 0, 0, "", "0 Hz"},
        {4, 1e12, 0, "", "1000 GHz"},
        {4, 1e15, 0, "", "1e+06 GHz"},
        {4, -1500, 0, "", "-1.5 kHz"},
        {4, 0.5, 0, "", "0.5 Hz"},
        // Time: n below 1e-6, then u, m, none.
        {5, 0.0005, 0, "", "500 us"},
        {5, 2, 0, "", "2 s"},
        {5, 0, 0, "", "0 ns"},
        {5, 1e-7, 0, "", "100 ns"},
        {5, 0.001, 0, "", "1 ms"},
        {5, 3600, 0, "", "3600 s"},
        // Integer with multiplier: the default prefixes, no unit.
        {2, 4096, 0, "", "4.096 k"},
        {2, 500, 0, "", "500 "},
        {2, 2e6, 0, "", "2 M"},
        // Plain number: fixed decimals, zeros trimmed, the caller's suffix as it is.
        {1, 2.5, 3, " dB", "2.5 dB"},
        {1, 2, 2, "", "2"},
        {1, -0.125, 2, "%", "-0.13%"},
        {1, 1234.4, 0, " kb/s", "1234 kb/s"},
        // Unit types take the prefix in front of their unit; unlisted types have no unit.
        {6, 1500, 0, "", "1.5 kdBm"},
        {23, 2, 0, "", "2 dB/ft"},
        {25, 1e6, 0, "", "1 Msymol/s"},
        {26, 90, 0, "", "90 °"},
        {27, 4.7e3, 0, "", "4.7 kΩ"},
        {30, 1e-3, 0, "", "1 mH"},
        {0, 1500, 0, "", "1.5 k"},
        {3, 1500, 0, "", "1.5 k"},
        {31, 0.002, 0, "", "2 m"},
        // Non-finite values show Qt's text alone.
        {4, k_inf, 0, "", "inf"},
        {5, -k_inf, 0, "", "-inf"},
        {2, k_nan, 0, "", "nan"},
        {1, k_nan, 2, " dB", "nan dB"},
    };
    for (const shown_case_t& c : cases) {
        ui_line_edit_t field;
        field.set_value_type(c.type);
        field.set_value(c.value, c.decimals, QString::fromUtf8(c.suffix));
        EXPECT_EQ(field.text(), QString::fromUtf8(c.expected)) << "type " << c.type << " value " << c.value;
    }
}

TEST(line_edit, get_value_reads_the_number_its_exponent_and_the_multiplier_letter)
{
    const read_case_t cases[] = {
        // Types 2 and 4: k kilo, m mega (either case), g giga, wherever the letter stands.
        {4, "1.5 GHz", 1.5e9},
        {4, "2 mHz", 2e6},
        {4, "2 MHz", 2e6},
        {4, "750k", 7.5e5},
        {4, "5", 5},
        {4, "-3.5 kHz", -3500},
        {4, ".5 k", 500},
        {2, "4k", 4e3},
        {2, "3M", 3e6},
        {2, "2g", 2e9},
        {2, "4.096 k", 4096},
        // Type 5: m milli (M too), u and μ micro, n nano.
        {5, "3 Ms", 0.003},
        {5, "10 us", 1e-5},
        {5, "10 μs", 1e-5},
        {5, "7 ns", 7e-9},
        {5, "5", 5},
        // No letters in the other types.
        {1, "3 m", 3},
        {1, "2.5 dB", 2.5},
        {6, "1.5 kdBm", 1.5},
        // An exponent right after the number, in every type, before the letter applies.
        {1, "1e6", 1e6},
        {1, "2.5E-3", 2.5e-3},
        {2, "1e3", 1e3},
        {4, "1e+06 GHz", 1e15},
        {4, "2.5E-3 kHz", 2.5},
        {5, "2.5E-3", 2.5e-3},
        {5, "1e-06 ns", 1e-15},
        {23, "-4e2", -400},
        // A lone "e" is no exponent.
        {1, "5e", 5},
        {1, "5e+", 5},
    };
    for (const read_case_t& c : cases) {
        ui_line_edit_t field;
        field.set_value_type(c.type);
        field.setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(field.get_value(), c.expected) << "type " << c.type << " text " << c.text;
    }
}

// Every shown text reads back as the value it shows (six significant digits), exponents included.
TEST(line_edit, shown_values_read_back)
{
    const std::pair<int, double> cases[] = {
        {4, 2.4e9}, {4, 1e15}, {4, 999}, {4, -1500}, {5, 0.0005}, {5, 1e-15}, {5, 2}, {2, 4096}, {2, 2e9},
    };
    for (const auto& c : cases) {
        ui_line_edit_t field;
        field.set_value_type(c.first);
        field.set_value(c.second);
        const QString shown = field.text();
        field.set_value(0);  // so that the last value cannot answer
        field.setText(shown);
        EXPECT_NEAR(field.get_value(), c.second, std::abs(c.second) * 1e-6) << shown.toStdString();
    }
}

TEST(line_edit, text_without_a_leading_number_gives_the_last_value_shown)
{
    for (const char* text : {"", " 5", "abc", "-", ".", "Hz", "e5", "+5", "1e999", "k5"}) {
        ui_line_edit_t field;
        field.set_value_type(4);
        field.set_value(42e3);
        field.setText(QString::fromUtf8(text));
        EXPECT_DOUBLE_EQ(field.get_value(), 42e3) << '"' << text << '"';
    }
    // Reading does not change the last value; a later set_value does.
    ui_line_edit_t field;
    field.set_value_type(5);
    field.set_value(0.25);
    field.setText("10 us");
    EXPECT_DOUBLE_EQ(field.get_value(), 1e-5);
    field.setText("?");
    EXPECT_DOUBLE_EQ(field.get_value(), 0.25);
    field.set_value(3);
    EXPECT_DOUBLE_EQ(field.get_value(), 3);
    field.setText("");
    EXPECT_DOUBLE_EQ(field.get_value(), 3);
    // A new field answers 0.
    ui_line_edit_t fresh;
    EXPECT_EQ(fresh.get_value_type(), 0);
    EXPECT_DOUBLE_EQ(fresh.get_value(), 0);
}

TEST(line_edit, validators_of_the_typed_fields)
{
    const validate_case_t cases[] = {
        {2, "4096", QValidator::Acceptable},
        {2, "-4k", QValidator::Acceptable},
        {2, "3M", QValidator::Acceptable},
        {2, "", QValidator::Acceptable},
        {2, "1.5k", QValidator::Invalid},
        {2, "4 k", QValidator::Invalid},
        {2, "1e6", QValidator::Invalid},
        {4, "2.4 GHz", QValidator::Acceptable},
        {4, "2.4GHz", QValidator::Acceptable},
        {4, "-1.5 khz", QValidator::Acceptable},
        {4, "750k", QValidator::Acceptable},
        {4, "2|", QValidator::Acceptable},
        {4, "2.4 GH", QValidator::Intermediate},
        {4, "2.4 Gz", QValidator::Invalid},
        {4, "1e6", QValidator::Invalid},
        {4, "abc", QValidator::Invalid},
        {5, "10 us", QValidator::Acceptable},
        {5, "10 μs", QValidator::Acceptable},
        {5, "3 Ms", QValidator::Acceptable},
        {5, "5 N", QValidator::Acceptable},
        {5, "5 Ns", QValidator::Acceptable},
        {5, "5 Hz", QValidator::Invalid},
        {5, "5 ks", QValidator::Invalid},
        {5, "5 ss", QValidator::Invalid},
    };
    for (const validate_case_t& c : cases) {
        ui_line_edit_t field;
        field.set_value_type(c.type);
        ASSERT_NE(field.validator(), nullptr);
        QString text = QString::fromUtf8(c.text);
        int position = text.size();
        EXPECT_EQ(field.validator()->validate(text, position), c.expected) << "type " << c.type << " text " << c.text;
    }
    // Other types install none, and leave the one installed before.
    for (int type : {0, 1, 3, 6, 23, 30}) {
        ui_line_edit_t field;
        field.set_value_type(type);
        EXPECT_EQ(field.validator(), nullptr) << type;
    }
    ui_line_edit_t field;
    field.set_value_type(5);
    const QValidator* time_validator = field.validator();
    field.set_value_type(1);
    EXPECT_EQ(field.validator(), time_validator);
    EXPECT_EQ(field.get_value_type(), 1);
    // Switching to another typed field replaces it.
    field.set_value_type(4);
    QString text = "2.4 GHz";
    int position = 0;
    EXPECT_EQ(field.validator()->validate(text, position), QValidator::Acceptable);
    EXPECT_EQ(field.findChildren<QValidator*>().size(), 1);
}

TEST(line_edit, hex_values_are_padded_never_cut)
{
    const struct {
        quint64 value;
        int digits;
        const char* expected;
    } cases[] = {
        {0xAB, 4, "0x00AB"},
        {0xABC, 2, "0xABC"},
        {0, 1, "0x0"},
        {0, 0, "0x0"},
        {0xdeadbeef, 8, "0xDEADBEEF"},
        {std::numeric_limits<quint64>::max(), 4, "0xFFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        ui_line_edit_t field;
        field.set_hex_value(c.value, c.digits);
        EXPECT_EQ(field.text(), c.expected);
    }
}

TEST(line_edit, long_texts_go_to_the_tooltip_and_are_cut_only_when_disabled)
{
    const QString forty = QString(40, QLatin1Char('x'));
    const QString thirty_one = QString(31, QLatin1Char('y'));

    ui_line_edit_t enabled;
    enabled.set_display_text(forty, true);
    EXPECT_EQ(enabled.text(), forty);
    EXPECT_EQ(enabled.toolTip(), forty);
    EXPECT_EQ(enabled.cursorPosition(), 0);
    enabled.set_display_text(thirty_one, true);
    EXPECT_EQ(enabled.text(), thirty_one);
    EXPECT_TRUE(enabled.toolTip().isEmpty());

    ui_line_edit_t disabled;
    disabled.setEnabled(false);
    disabled.set_display_text(forty, true);
    EXPECT_EQ(disabled.text(), QString(31, QLatin1Char('x')) + "...");
    EXPECT_EQ(disabled.toolTip(), forty);
    disabled.set_display_text(thirty_one, true);
    EXPECT_EQ(disabled.text(), thirty_one);

    // Without the rule the tooltip stays and nothing is cut.
    disabled.setToolTip("kept");
    disabled.set_display_text(forty, false);
    EXPECT_EQ(disabled.text(), forty);
    EXPECT_EQ(disabled.toolTip(), "kept");

    // A long hex value follows the rule too.
    ui_line_edit_t hex;
    hex.setEnabled(false);
    hex.set_hex_value(0x1F, 40);
    EXPECT_EQ(hex.text(), "0x" + QString(29, QLatin1Char('0')) + "...");
    EXPECT_EQ(hex.toolTip(), "0x" + QString(38, QLatin1Char('0')) + "1F");

    // Plain numbers are set as they are.
    ui_line_edit_t plain;
    plain.setToolTip("kept");
    plain.set_value_type(1);
    plain.set_value(1, 0, " " + forty);
    EXPECT_EQ(plain.text(), "1 " + forty);
    EXPECT_EQ(plain.toolTip(), "kept");
}

TEST(line_edit, focus_in_is_reported)
{
    ui_line_edit_t field;
    QSignalSpy focus(&field, &ui_line_edit_t::sig_focus_in);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&field, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&field, &out);
    EXPECT_EQ(focus.count(), 1);
    EXPECT_STREQ(field.metaObject()->className(), "ui_line_edit_t");
    EXPECT_EQ(field.minimumHeight(), 24);
    EXPECT_EQ(field.maximumHeight(), 24);
}

TEST(line_edit, labelled_row_puts_the_caption_before_a_220_pixel_field)
{
    ui_line_widget_t row("Sampling Rate");
    EXPECT_STREQ(row.metaObject()->className(), "ui_line_widget_t");
    ASSERT_NE(row.line_edit, nullptr);
    ASSERT_NE(row.label, nullptr);
    EXPECT_EQ(row.label->text(), "Sampling Rate");
    EXPECT_EQ(row.minimumWidth(), 430);
    EXPECT_EQ(row.maximumWidth(), 430);
    EXPECT_EQ(row.line_edit->minimumWidth(), 220);
    EXPECT_EQ(row.line_edit->maximumWidth(), 220);
    auto* layout = qobject_cast<QHBoxLayout*>(row.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 10);
    EXPECT_EQ(layout->contentsMargins(), QMargins());
    EXPECT_EQ(layout->indexOf(row.label), 0);
    EXPECT_EQ(layout->indexOf(row.line_edit), 1);
    EXPECT_TRUE(row.label->alignment() & Qt::AlignLeft);
    row.show();
    EXPECT_EQ(row.line_edit->geometry().right(), row.width() - 1);
    EXPECT_EQ(row.label->geometry().left(), 0);
}

// An edit finished with Return or by leaving the field shows the value its handlers kept: a
// refused text does not stay on screen, an accepted one shows as its handler shows it, and a
// field that shows a text (a name) keeps what was typed.
TEST(line_edit, a_finished_edit_shows_the_value_kept)
{
    struct case_t {
        bool shows_value;     // set_value (true) or set_display_text
        bool accepts;         // the handler stores the value and shows it
        bool by_focus;        // finished by leaving the field instead of Return
        const char* typed;
        const char* shown;
    };
    const case_t cases[] = {
        {true, false, false, "abc", "0.35"},
        {true, false, false, "1e999", "0.35"},
        {true, false, true, "-1e999", "0.35"},
        {true, true, false, "0.5", "0.5"},
        {true, true, true, "0.25", "0.25"},
        {false, false, false, "my name", "my name"},
    };
    for (const case_t& c : cases) {
        QWidget window;
        auto* field = new ui_line_edit_t(&window);
        field->set_value_type(line_value_number);
        if (c.shows_value)
            field->set_value(0.35, 6, QString());
        else
            field->set_display_text("old", true);
        QObject::connect(field, &QLineEdit::editingFinished, field, [field, accepts = c.accepts] {
            if (accepts)
                field->set_value(field->get_value(), 6, QString());
        });
        window.show();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        if (c.by_focus) {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(field, &out);
        } else {
            QTest::keyClick(field, Qt::Key_Return);
        }
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
}
