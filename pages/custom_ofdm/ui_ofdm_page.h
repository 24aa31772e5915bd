#pragma once
// The Custom OFDM page: the waveform setup tree, the basic setup tree and the resource mapping
// widget over one custom OFDM configuration, the I/Q and spectrum previews of its Update job and
// the two resource pictures, and the "Quick Setups" menu. The configuration generates in a step
// of its own before the page copies a frame of it; a failed generation says why.
#include "gui/shell/ui_page_base.h"

#include <cstdint>
#include <memory>

namespace dsq {
namespace custom_ofdm_mod {
class cfg_custom_ofdm_t;
}
} // namespace dsq
class QToolButton;
class ui_ofdm_basic_setup_tree_t;
class ui_ofdm_resource_mapping_view_t;
class ui_ofdm_resource_mapping_widget_t;
class ui_ofdm_resource_modulation_view_t;
class ui_ofdm_waveform_setup_tree_t;

class ui_ofdm_page_t : public ui_page_base_t {
    Q_OBJECT
public:
    using cfg_t = dsq::custom_ofdm_mod::cfg_custom_ofdm_t;

    explicit ui_ofdm_page_t(QWidget* parent = nullptr);

    // The page's configuration as its own class (after any running job has let go of it).
    cfg_t* get_ofdm_cfg() const;

    // The box text of a failed generation: too large for the shared limit, or the engine's reason.
    static QString failure_text(const cfg_t& cfg);

    ui_ofdm_waveform_setup_tree_t* get_waveform_tree() const { return waveform_tree_; }
    ui_ofdm_basic_setup_tree_t* get_basic_tree() const { return basic_tree_; }
    ui_ofdm_resource_mapping_widget_t* get_mapping_widget() const { return mapping_widget_; }
    ui_ofdm_resource_mapping_view_t* get_mapping_view() const { return mapping_view_; }
    ui_ofdm_resource_modulation_view_t* get_modulation_view() const { return modulation_view_; }
    QToolButton* get_quick_setups() const { return quick_setups_; }
    // How often the resource map was rebuilt: once per change of the configuration at most.
    int get_map_builds() const { return map_builds_; }
    // How many jobs built resource pictures: one per edit at most, whatever the grids' size.
    int get_pictures_jobs() const { return pictures_jobs_; }
    // True from a picture request until the page's job has shown the pictures it asked for.
    bool are_pictures_pending() const { return wanted_pictures_ != 0 || start_posted_ || is_job_running(); }

public slots:
    // The resource map into the "Resource Mapping" picture: the current block as "Selected".
    // Both slots only ask: the page's job builds the map and the pictures, the GUI thread takes
    // them over (one job for the two slots of one signal).
    void update_resource_mapping();
    // The resource map into the "Resource Modulation" picture: each block by its modulation
    // (IQ payloads as "IQ Values"), the current block as "Selected" above.
    void update_resource_modulation();

protected:
    // The "Quick Setups" menu after Update.
    void extend_toolbar(QToolBar* bar) override;
    // Pictures asked for while the page was a tab in the back are built now.
    void showEvent(QShowEvent* event) override;

private:
    // "WLAN:IEEE 802.11a" (lte false) or "LTE:Downlink": baseband defaults and the frame layout,
    // then the editors re-read; no generation (Update pulses).
    void _apply_quick_setup(bool lte);
    struct pictures_t;
    enum picture_bits_t : unsigned { picture_mapping = 1, picture_modulation = 2 };
    void _request_pictures(unsigned pictures);
    // Starts the job for the pictures asked for: the map is rebuilt in it only when the
    // configuration changed since the last build. While another job runs, it tries again shortly.
    void _start_pictures_job();
    // The pictures' record: whether the map needs building, the views' grids for their storage.
    std::shared_ptr<pictures_t> _prepare_pictures(unsigned which);
    void _show_pictures(pictures_t& pictures);

    ui_ofdm_waveform_setup_tree_t* waveform_tree_ = nullptr;
    ui_ofdm_basic_setup_tree_t* basic_tree_ = nullptr;
    ui_ofdm_resource_mapping_widget_t* mapping_widget_ = nullptr;
    ui_ofdm_resource_mapping_view_t* mapping_view_ = nullptr;
    ui_ofdm_resource_modulation_view_t* modulation_view_ = nullptr;
    QToolButton* quick_setups_ = nullptr;
    // The configuration and its change count that the map was last built for.
    quint64 map_serial_ = ~quint64(0);
    std::uint64_t map_count_ = 0;
    int map_builds_ = 0;
    int pictures_jobs_ = 0;
    // Pictures asked for and not yet in a job; whether a start is already on its way.
    unsigned wanted_pictures_ = 0;
    bool start_posted_ = false;
};
