#include "ui_ofdm_iq_values_item_delegate.h"

#include "gui/widgets/ui_line_edit.h"

#include <QtCore/QRegExp>
#include <QtGui/QRegExpValidator>

const QString& ui_ofdm_iq_values_item_delegate_t::validator_pattern()
{
    // The sign between the parts is one of "+" and "-" (a '|' in the brackets would be a literal).
    static const QString pattern = QStringLiteral("^[-]?\\d*\\.?\\d*[\\+-]?\\d*\\.?\\d*i?$");
    return pattern;
}

QWidget* ui_ofdm_iq_values_item_delegate_t::create_column_editor(QWidget* parent, const QModelIndex& index) const
{
    if (!index.isValid() || index.column() == 0 || !(index.flags() & Qt::ItemIsEditable))
        return nullptr;
    auto* edit = new ui_line_edit_t(parent);
    edit->setValidator(new QRegExpValidator(QRegExp(validator_pattern()), edit));
    edit->set_display_text(index.data().toString(), true);
    return edit;
}
