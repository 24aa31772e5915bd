#pragma once
// What the last refresh put into an editor. A finished edit that leaves the editor as the refresh
// showed it calls no setter (tabbing through a field never cuts a recalled value to what the
// field can show); the tree still refreshes. The memory lives on the editor itself.
#include <QtCore/QString>

class QLineEdit;
class QSpinBox;
class ui_line_edit_t;

namespace iot_page {

// Sets the spin box's value and remembers it.
void show_spin_value(QSpinBox* box, int value);
// True when the spin box holds another value than the one last shown (or none was shown).
bool spin_edited(const QSpinBox* box);

// Shows the text with the long-text rule and remembers it.
void show_text(ui_line_edit_t* edit, const QString& text);
// True when the editor holds another text than the one last shown (or none was shown).
bool text_edited(const QLineEdit* edit);

// Shows a number through ui_line_edit_t::set_value and remembers the text it became, so a
// rounded or prefixed value (0.1234567 shown as "0.123457", "100 us") survives a pass through
// the field (text_edited).
void show_value(ui_line_edit_t* edit, double value, int decimals = 6, const QString& suffix = QString());

} // namespace iot_page
