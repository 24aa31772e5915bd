#pragma once
// The dirty-transmitter table of an LE configuration: the BR/EDR window, whose rows show the LE
// sets (both records carry the same four fields). The editors keep the BR/EDR ranges; the LE
// configuration clamps tighter when the caller stores the sets.
#include "ui_bluetooth_br_dirty_transmitter_dialog.h"

#include "engines/bluetooth/bluetooth_le_dirty_transmitter_param.h"

class ui_bluetooth_le_dirty_transmitter_dialog_t : public ui_bluetooth_br_dirty_transmitter_dialog_t {
    Q_OBJECT
public:
    using le_set_t = dsq::bluetooth_le_dirty_transmitter_param_t;

    explicit ui_bluetooth_le_dirty_transmitter_dialog_t(QWidget* parent = nullptr);
    ~ui_bluetooth_le_dirty_transmitter_dialog_t() override;

    void set_dirty_transmitter_params(const std::vector<le_set_t>& sets);
    std::vector<le_set_t> get_dirty_transmitter_params() const;

protected:
    void _update_table() override;

protected slots:
    void _on_table_item_modified(uint32_t row, uint32_t column, const QVariant& data) override;

private:
    std::vector<le_set_t> le_dirty_transmitter_params;
};
