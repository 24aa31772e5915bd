#pragma once
// The editor of an IQ value cell: a line edit that takes complex numbers as "a+bi", "a-bi", "bi",
// "i", "-i" or a plain real number. Column 0 and cells without a value of the block get none.
#include "gui/widgets/ui_table_item_delegate.h"

class ui_ofdm_iq_values_item_delegate_t : public ui_table_item_delegate_t {
    Q_OBJECT
public:
    using ui_table_item_delegate_t::ui_table_item_delegate_t;

    // The pattern of the editor's validator.
    static const QString& validator_pattern();

protected:
    QWidget* create_column_editor(QWidget* parent, const QModelIndex& index) const override;
};
