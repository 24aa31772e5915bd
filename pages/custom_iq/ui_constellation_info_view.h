#pragma once
// The constellation of the bound configuration, for the APSK/QAM and Custom families.
#include <QtWidgets/QFrame>

class ui_constellation_chart_t;

namespace dsq {
class cfg_custom_iq_t;
}

class ui_constellation_info_view_t : public QFrame {
    Q_OBJECT
public:
    ui_constellation_info_view_t(dsq::cfg_custom_iq_t* cfg, QWidget* parent);

    void set_cfg(dsq::cfg_custom_iq_t* cfg);
    void update_constellation();
    ui_constellation_chart_t* get_chart() const { return chart; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    dsq::cfg_custom_iq_t* cfg = nullptr;
    ui_constellation_chart_t* chart = nullptr;
};
