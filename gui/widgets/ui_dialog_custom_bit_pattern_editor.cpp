/*
 * Builds the bit pattern editor: a tool bar of file and fill actions above the text editor, and a
 * bottom row with a status label on the left and OK and Cancel on the right. Patterns reach the
 * text editor in three ways: the set_bit_pattern overloads accept only 0 and 1, the PN fills
 * generate one PRBS period and pass it on as bytes, and Recall loads a file through
 * read_bit_pattern_file. Every change of the text or of the cursor refreshes the status label. OK
 * accepts only a non-empty text, while Cancel goes through the base's reject.
 */
#include "ui_dialog_custom_bit_pattern_editor.h"

#include "gui_helpers.h"
#include "message_box.h"
#include "ui_label.h"
#include "ui_push_button.h"
#include "ui_user_pattern_text_edit.h"

#include "signal_lib/lib_prbs_code.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int k_button_width = 80;

} // namespace

ui_dialog_custom_bit_pattern_editor_t::ui_dialog_custom_bit_pattern_editor_t(QWidget* parent)
    : ui_dialog_base_t(QStringLiteral("Custom Bit Pattern Editor"), parent)
{
    // Adds a maximize button to the close-only frame that the base sets.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    _build_tool_bar();

    text_edit_ = new ui_user_pattern_text_edit_t(this);
    ok_button_ = new ui_push_button_t(QStringLiteral("OK"), this);
    cancel_button_ = new ui_push_button_t(QStringLiteral("Cancel"), this);
    // Both buttons get the same width and an object name that style sheets can select on.
    for (ui_push_button_t* button : {ok_button_, cancel_button_}) {
        button->setFixedWidth(k_button_width);
        button->setObjectName("SettingBtn");
    }
    status_label_ = new ui_label_t(this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_label_);
    bottom->addStretch(1);
    bottom->addWidget(ok_button_);
    bottom->addWidget(cancel_button_);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(tool_bar_);
    layout->addWidget(text_edit_);
    layout->addLayout(bottom);
    set_dialog_layout(layout);

    connect(ok_button_, &QPushButton::clicked, this, &ui_dialog_custom_bit_pattern_editor_t::_on_ok_clicked);
    // Cancel runs the base's reject, which marks the dialog cancelled before it closes.
    connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
    // Typing and cursor moves both refresh the status, because either can change the position it
    // reports.
    connect(text_edit_, &QPlainTextEdit::textChanged, this, &ui_dialog_custom_bit_pattern_editor_t::_update_status);
    connect(text_edit_, &QPlainTextEdit::cursorPositionChanged, this,
            &ui_dialog_custom_bit_pattern_editor_t::_update_status);

    resize(595, 380);
    // Gives the text editor the focus, so typing starts there at once.
    text_edit_->setFocus(Qt::OtherFocusReason);
}

void ui_dialog_custom_bit_pattern_editor_t::_build_tool_bar()
{
    using prbs_t = dsq::common_lib::lib_prbs_code_t;
    tool_bar_ = new QToolBar(QStringLiteral("Tools"), this);
    tool_bar_->setObjectName("CustomBitPatternEditorToolBar");
    tool_bar_->addAction(QStringLiteral("Save"), this, &ui_dialog_custom_bit_pattern_editor_t::_on_save);
    tool_bar_->addAction(QStringLiteral("Recall"), this, &ui_dialog_custom_bit_pattern_editor_t::_on_recall);
    // An empty vector passes the 0/1 check and empties the text.
    tool_bar_->addAction(QStringLiteral("Clear"), this, [this] { set_bit_pattern(std::vector<std::uint8_t>()); });
    // Each PN action builds a fresh generator of that type and shows one full period.
    tool_bar_->addAction(QStringLiteral("PN7"), this, [this] { _fill_prbs(prbs_t::k_pn7); });
    tool_bar_->addAction(QStringLiteral("PN9"), this, [this] { _fill_prbs(prbs_t::k_pn9); });
    tool_bar_->addAction(QStringLiteral("PN15"), this, [this] { _fill_prbs(prbs_t::k_pn15); });
}

void ui_dialog_custom_bit_pattern_editor_t::set_bit_pattern(const QString& text)
{
    // Static, so the expression is built only once. The anchors make the whole text match: "0110"
    // and "" pass, while "0120" leaves the text unchanged.
    static const QRegularExpression bits(QStringLiteral("^[01]*$"));
    if (bits.match(text).hasMatch())
        text_edit_->setPlainText(text);
}

void ui_dialog_custom_bit_pattern_editor_t::set_bit_pattern(const std::vector<std::uint8_t>& bits)
{
    // A single byte above 1 rejects the whole sequence; for example, {0,1,2} changes nothing.
    if (std::any_of(bits.begin(), bits.end(), [](std::uint8_t bit) { return bit > 1; }))
        return;
    // Starts as all '0' at the sequence's length and sets '1' wherever a byte is 1, so {1,0,1}
    // becomes "101".
    QString text(static_cast<int>(bits.size()), QLatin1Char('0'));
    for (std::size_t n = 0; n < bits.size(); ++n) {
        if (bits[n])
            text[static_cast<int>(n)] = QLatin1Char('1');
    }
    text_edit_->setPlainText(text);
}

QString ui_dialog_custom_bit_pattern_editor_t::get_bit_pattern() const
{
    return text_edit_->toPlainText();
}

void ui_dialog_custom_bit_pattern_editor_t::_fill_prbs(unsigned type)
{
    dsq::common_lib::lib_prbs_code_t generator;
    generator.set_prbs_type(type);
    std::vector<std::uint8_t> bits;
    // The period reaches the text editor only if every generated byte is 0 or 1, because
    // set_bit_pattern checks that.
    generator.generate_prbs_period(bits);
    set_bit_pattern(bits);
}

void ui_dialog_custom_bit_pattern_editor_t::_update_status()
{
    // characterCount includes the document's final paragraph separator, so 1 is taken off. For
    // "0101" with the cursor at its end, the label reads "Current: 4;  Total:4".
    status_label_->set_text(QStringLiteral("Current: %1;  Total:%2")
                                .arg(text_edit_->textCursor().position())
                                .arg(text_edit_->document()->characterCount() - 1));
}

void ui_dialog_custom_bit_pattern_editor_t::_on_ok_clicked()
{
    // An empty pattern shows a warning and keeps the dialog open, so an Accepted result always
    // comes with some text.
    if (get_bit_pattern().isEmpty()) {
        show_message_box(nullptr, QMessageBox::Warning, tr("Warning"), QStringLiteral("Custom bit pattern can't be empty."),
                         QMessageBox::Ok);
        return;
    }
    accept();
}

void ui_dialog_custom_bit_pattern_editor_t::_on_save()
{
    const QString path = get_save_file_name(find_main_window(), QStringLiteral("Save Custom Bit Pattern"), QString(),
                                            QStringLiteral("*.txt"));
    // Nothing is written when the returned path is empty.
    if (!path.isEmpty())
        write_text_file(path, get_bit_pattern());
}

void ui_dialog_custom_bit_pattern_editor_t::_on_recall()
{
    const QString path = get_open_file_name(find_main_window(), QStringLiteral("Open Custom Bit Pattern"), QString(),
                                            QStringLiteral("*.txt"));
    QString pattern;
    // The text changes only when a path came back and read_bit_pattern_file reports success;
    // otherwise the current pattern stays.
    if (!path.isEmpty() && read_bit_pattern_file(path, pattern))
        text_edit_->setPlainText(pattern);
}
