#pragma once
// Cell editors of the cyclic length table: the symbol list as text (letters, digits, ':' and ','),
// the length in percent and the length in samples.
#include "gui/widgets/ui_table_item_delegate.h"

class ui_ofdm_cyclic_length_table_item_delegate_t : public ui_table_item_delegate_t {
    Q_OBJECT
public:
    using ui_table_item_delegate_t::ui_table_item_delegate_t;

    // Largest length in samples an editor offers (the longest FFT).
    static constexpr int k_max_samples = 16384;

protected:
    QWidget* create_column_editor(QWidget* parent, const QModelIndex& index) const override;
};
