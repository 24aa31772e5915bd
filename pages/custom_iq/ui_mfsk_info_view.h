#pragma once
// The frequency deviation of every FSK symbol, in kHz and in percent of the deviation.
#include <QtWidgets/QFrame>

class QStandardItemModel;
class ui_table_view_t;

namespace dsq {
class cfg_custom_iq_t;
}

class ui_mfsk_info_view_t : public QFrame {
    Q_OBJECT
public:
    ui_mfsk_info_view_t(dsq::cfg_custom_iq_t* cfg, QWidget* parent);

    void set_cfg(dsq::cfg_custom_iq_t* cfg);
    void update_table();
    ui_table_view_t* get_table() const { return table; }
    QStandardItemModel* get_model() const { return model; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    dsq::cfg_custom_iq_t* cfg = nullptr;
    ui_table_view_t* table = nullptr;
    QStandardItemModel* model = nullptr;
};
