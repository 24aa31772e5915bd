#pragma once
// The Custom IQ page: the Basic, Data Source, Modulation and Filter panels above the I/Q,
// spectrum and (for LFM) frequency previews, on the common page frame. The page owns one custom
// IQ configuration; panels and previews redraw from its engine's signals. Update generates as
// the page's one job on the global thread pool; whatever the engine raises there reaches the
// widgets through queued calls in the GUI thread.
#include "gui/shell/ui_page_base.h"

#include "engines/custom_iq/custom_iq.h"

#include <memory>
#include <string>

class ui_basic_box_t;
class ui_data_source_box_t;
class ui_filter_box_t;
class ui_frequency_view_t;
class ui_modulation_box_t;

namespace dsq {
class cfg_custom_iq_t;
}

class ui_custom_iq_page_t : public ui_page_base_t {
    Q_OBJECT
public:
    static constexpr int k_frequency_tab = 2;

    explicit ui_custom_iq_page_t(QWidget* parent = nullptr);
    ~ui_custom_iq_page_t() override;

    using ui_page_base_t::set_cfg;
    // Takes over cfg (null is ignored): panels, Frequency tab and previews follow it.
    void set_cfg(dsq::cfg_custom_iq_t* cfg);
    // The configuration as its own class (after any running job has let go of it).
    dsq::cfg_custom_iq_t* get_custom_iq_cfg() const;

    ui_basic_box_t* get_basic_box() const { return basic_box; }
    ui_data_source_box_t* get_data_source_box() const { return data_source_box; }
    ui_modulation_box_t* get_modulation_box() const { return modulation_box; }
    ui_filter_box_t* get_filter_box() const { return filter_box; }
    ui_frequency_view_t* get_frequency_view() const { return frequency_view; }
    bool is_frequency_tab_shown() const { return frequency_tab_shown; }

public slots:
    // Both previews from the engine's last samples, prepared in the GUI thread.
    void update_waveform_display();
    // Adds or removes the Frequency tab for the family, then redraws the frequency view.
    void update_frequency_tab();
    void update_frequncy_mapping();
    // The ".ARB" file of the last generated samples (path in the file-name encoding).
    bool save_wavefrom_to_file(std::string FilePath);

protected:
    bool generate_waveform() override;
    bool start_generation_job() override;
    bool has_waveform_to_save() const override;
    void _on_preset_triggered() override;
    void _on_update_triggered() override;

private:
    cfg_access_t _build_access();
    void _name_fields();
    void _adopt(dsq::cfg_protocol_base_t* cfg);
    void install_engine_callbacks();
    void _report_failure(const dsq::custom_iq_t::failure_t& failure);
    // The previews of the engine's samples, on the thread that generated them.
    static previews_t _prepare_engine_previews(const dsq::custom_iq_t& engine, previews_t recycled = {});
    dsq::custom_iq_t* _engine() const;

    // The configuration the base owns, as its own class; replaced with it.
    dsq::cfg_custom_iq_t* custom_cfg = nullptr;
    ui_basic_box_t* basic_box = nullptr;
    ui_data_source_box_t* data_source_box = nullptr;
    ui_modulation_box_t* modulation_box = nullptr;
    ui_filter_box_t* filter_box = nullptr;
    ui_frequency_view_t* frequency_view = nullptr;
    bool frequency_tab_shown = false;
    // A new page starts from the engine's defaults: its first generation is a preset.
    bool preset_pending = true;
    // The previews parked for the running job, owned by the job: set before it starts, taken by
    // the engine's signal on its worker. Shared with that signal's handler, which may outlive
    // the page.
    std::shared_ptr<std::weak_ptr<previews_t>> job_parked_ = std::make_shared<std::weak_ptr<previews_t>>();
};
