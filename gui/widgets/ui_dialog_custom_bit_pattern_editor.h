#pragma once
#include "ui_dialog_base.h"

#include <cstdint>
#include <vector>

class QToolBar;
class ui_label_t;
class ui_push_button_t;
class ui_user_pattern_text_edit_t;

// The modal editor of a custom bit sequence: typed or pasted bits, PN7/PN9/PN15 fills, save to
// and recall from text files. Pages set the current pattern, exec() it and on Accepted read
// get_bit_pattern(); OK refuses an empty pattern.
class ui_dialog_custom_bit_pattern_editor_t : public ui_dialog_base_t {
    Q_OBJECT
public:
    explicit ui_dialog_custom_bit_pattern_editor_t(QWidget* parent = nullptr);

    // Replaces the text when it is all '0' and '1' (empty clears); anything else changes nothing.
    void set_bit_pattern(const QString& text);
    // One byte per bit, each 0 or 1; a sequence with any other byte changes nothing.
    void set_bit_pattern(const std::vector<std::uint8_t>& bits);
    QString get_bit_pattern() const;

    QToolBar* get_tool_bar() const { return tool_bar_; }
    ui_user_pattern_text_edit_t* get_text_edit() const { return text_edit_; }
    ui_label_t* get_status_label() const { return status_label_; }
    ui_push_button_t* get_ok_button() const { return ok_button_; }
    ui_push_button_t* get_cancel_button() const { return cancel_button_; }

private slots:
    void _on_ok_clicked();
    void _on_save();
    void _on_recall();
    void _update_status();

private:
    void _build_tool_bar();
    void _fill_prbs(unsigned type);

    QToolBar* tool_bar_;
    ui_user_pattern_text_edit_t* text_edit_;
    ui_label_t* status_label_;
    ui_push_button_t* ok_button_;
    ui_push_button_t* cancel_button_;
};
