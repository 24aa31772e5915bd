#include "ui_custom_iq_page.h"

#include "ui_basic_box.h"
#include "ui_data_source_box.h"
#include "ui_filter_box.h"
#include "ui_frequency_view.h"
#include "ui_modulation_box.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_double_spin_box.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_radio_button.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/ui_wave_widget.h"

#include <QtWidgets/QApplication>

#include <algorithm>
#include <climits>

using dsq::cfg_custom_iq_t;
using dsq::custom_iq_t;

ui_custom_iq_page_t::ui_custom_iq_page_t(QWidget* parent) : ui_page_base_t(parent)
{
    auto cfg = std::make_unique<cfg_custom_iq_t>();
    custom_cfg = cfg.get();
    basic_box = new ui_basic_box_t(custom_cfg, this);
    data_source_box = new ui_data_source_box_t(custom_cfg, this);
    modulation_box = new ui_modulation_box_t(custom_cfg, this);
    filter_box = new ui_filter_box_t(custom_cfg, this);
    frequency_view = new ui_frequency_view_t(this);
    frequency_view->hide(); // until the LFM family puts it in a tab
    _name_fields();
    _adopt(custom_cfg);

    page_layout_t layout;
    layout.setup_area = {basic_box, data_source_box, modulation_box, filter_box};
    layout.horizontal_sizes.clear();
    layout.update_tooltip = "Update waveform data";
    // The page follows a new configuration first, then the panels in their order.
    std::vector<setup_entry_t> entries(5);
    entries[0].set_cfg = [this](dsq::cfg_protocol_base_t* adopted) { _adopt(adopted); };
    entries[1].set_cfg = [this](dsq::cfg_protocol_base_t*) { basic_box->set_cfg(custom_cfg); };
    entries[2].set_cfg = [this](dsq::cfg_protocol_base_t*) { data_source_box->set_cfg(custom_cfg); };
    entries[3].set_cfg = [this](dsq::cfg_protocol_base_t*) { modulation_box->recall(custom_cfg); };
    entries[4].set_cfg = [this](dsq::cfg_protocol_base_t*) { filter_box->set_cfg(custom_cfg); };
    build_page(std::move(cfg), _build_access(), std::move(entries), layout);
}

// Names for findChild (tests and tools) on the fields of the panels that do not name their own.
void ui_custom_iq_page_t::_name_fields()
{
    const std::pair<QWidget*, const char*> names[] = {
        {data_source_box->source_list, "DataSourceList"},
        {data_source_box->symbol_length_field, "SymbolLengthSpin"},
        {data_source_box->symbol_rate_field, "SymbolRateSpin"},
        {modulation_box->apsk_qam_list->combo_box, "ApskQamList"},
        {modulation_box->mfsk_list->combo_box, "MfskList"},
        {modulation_box->multitone_mode_list->combo_box, "MultitoneModeList"},
        {modulation_box->lfm_mode_list->combo_box, "LfmModeList"},
        {filter_box->type_list, "FilterTypeList"},
        {filter_box->alpha_field, "FilterAlphaEdit"},
        {filter_box->length_field, "FilterLengthSpin"},
        {filter_box->oversampling_field, "OversamplingSpin"},
    };
    for (const auto& entry : names)
        if (entry.first && entry.first->objectName().isEmpty())
            entry.first->setObjectName(entry.second);
    const char* const families[] = {"ApskQamButton", "MfskButton", "MultitoneButton", "CustomButton", "LfmButton"};
    for (int family = 0; family < 5; ++family)
        if (ui_radio_button_t* button = modulation_box->family_buttons[family])
            if (button->objectName().isEmpty())
                button->setObjectName(families[family]);
}

ui_custom_iq_page_t::~ui_custom_iq_page_t()
{
    // The panels go after this part of the page: an edit they finish on the way out must not
    // reach it. A running job keeps the engine; its callbacks reach only what outlives the page.
    _engine()->disconnect(this);
}

ui_page_base_t::cfg_access_t ui_custom_iq_page_t::_build_access()
{
    cfg_access_t access;
    access.is_own_class = [](const dsq::cfg_protocol_base_t* cfg) {
        return dynamic_cast<const cfg_custom_iq_t*>(cfg) != nullptr;
    };
    // No preview getters: the page generates and draws through its engine, not the base's job.
    // The change callback comes after a generation, so a new or recalled page starts still.
    access.set_callback = [](dsq::cfg_protocol_base_t& cfg, dsq::change_callback_t callback) {
        static_cast<cfg_custom_iq_t&>(cfg).get_engine()->set_update_callback(std::move(callback));
    };
    return access;
}

// Connects the page to the engine of cfg; the previous engine, destroyed with its configuration,
// took its connections along.
void ui_custom_iq_page_t::_adopt(dsq::cfg_protocol_base_t* cfg)
{
    custom_cfg = static_cast<cfg_custom_iq_t*>(cfg);
    custom_iq_t* engine = custom_cfg->get_engine();
    // Direct, so that a job's previews are prepared on its worker and only shown in the GUI thread.
    // The engine is the context: the handler never touches the page, which may be gone.
    connect(
        engine, &custom_iq_t::sig_update_waveform_data, engine,
        [this, engine, post = gui_poster(), slot = job_parked_] {
            // In a job, in the storage the previews let go of when it started.
            previews_t recycled;
            if (const std::shared_ptr<previews_t> parked = slot->lock())
                recycled = std::move(*parked);
            auto previews = std::make_shared<previews_t>(_prepare_engine_previews(*engine, std::move(recycled)));
            if (dsq::stop_requested())
                return; // the page went: nothing to show
            post([this, previews] { show_previews(std::move(*previews)); });
        },
        Qt::DirectConnection);
    connect(engine, &custom_iq_t::sig_update_ui, this, &ui_custom_iq_page_t::update_frequency_tab);
    install_engine_callbacks();
}

void ui_custom_iq_page_t::install_engine_callbacks()
{
    custom_iq_t* engine = _engine();
    // The failure is read on the thread that generated, then shown in the GUI thread (if the page
    // is still there).
    engine->set_error_callback([this, engine, post = gui_poster()] {
        const custom_iq_t::failure_t failure = engine->get_last_failure();
        post([this, failure] { _report_failure(failure); });
    });
}

custom_iq_t* ui_custom_iq_page_t::_engine() const
{
    return custom_cfg->get_engine();
}

void ui_custom_iq_page_t::set_cfg(cfg_custom_iq_t* cfg)
{
    set_cfg(std::unique_ptr<dsq::cfg_protocol_base_t>(cfg));
}

cfg_custom_iq_t* ui_custom_iq_page_t::get_custom_iq_cfg() const
{
    return static_cast<cfg_custom_iq_t*>(get_cfg());
}

bool ui_custom_iq_page_t::generate_waveform()
{
    if (preset_pending) {
        preset_pending = false;
        custom_cfg->preset(); // generates once and refreshes every panel
    } else {
        _engine()->update_ui();
        _engine()->generate_waveform();
    }
    return _engine()->get_last_failure().kind == custom_iq_t::failure_kind_t::none;
}

void ui_custom_iq_page_t::_on_preset_triggered()
{
    if (is_job_running())
        return;
    custom_cfg->preset(); // the engine generates itself
    set_toolbar_update_action_blink(false);
}

void ui_custom_iq_page_t::_on_update_triggered()
{
    if (is_job_running())
        return;
    // A value still being typed is applied by its field's editingFinished.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    ui_page_base_t::_on_update_triggered();
}

bool ui_custom_iq_page_t::start_generation_job()
{
    if (is_job_running())
        return false;
    _engine()->update_ui(); // the Frequency tab follows the family at once
    custom_iq_t* engine = _engine();
    // The engine's signals bring the previews and any failure from the worker. The job owns the
    // parked previews (what the signal does not use goes with the job on its thread); the page
    // only points at them for the signal.
    const std::shared_ptr<previews_t> parked = park_previews();
    *job_parked_ = parked;
    // The job holds the configuration, and with it the engine, for as long as it runs.
    return run_generation_job([cfg = share_cfg(), engine, parked]() -> gui_step_t {
        engine->generate_waveform();
        return nullptr;
    });
}

ui_page_base_t::previews_t ui_custom_iq_page_t::_prepare_engine_previews(const custom_iq_t& engine,
                                                                         previews_t recycled)
{
    return prepare_previews(engine.get_iq_data(), engine.get_waveform_length(),
                            dsq::uint32(std::min<std::uint64_t>(engine.get_total_sample_points(), UINT32_MAX)),
                            std::move(recycled));
}

void ui_custom_iq_page_t::update_waveform_display()
{
    show_previews(_prepare_engine_previews(*_engine()));
}

void ui_custom_iq_page_t::_report_failure(const custom_iq_t::failure_t& failure)
{
    // The previews would otherwise show a waveform that no longer exists.
    get_iq_view()->clear_iq_wave(0);
    const double rate = _engine()->get_sample_rate();
    get_fft_view()->clear_fft_wave(int(std::clamp(rate, 0.0, double(INT_MAX))));
    const QString text = failure.kind == custom_iq_t::failure_kind_t::too_large
                             ? QString("The waveform is too large to generate. please reduce the Sampling Rate.")
                             : "The waveform could not be generated: " + QString::fromStdString(failure.text);
    show_message_box(nullptr, QMessageBox::Warning, QObject::tr("Error"), text);
}

void ui_custom_iq_page_t::update_frequency_tab()
{
    const bool lfm = _engine()->get_modulation_type() == custom_iq_t::k_mode_lfm;
    if (frequency_tab_shown && !lfm) {
        get_wave_widget()->remove_tab(k_frequency_tab);
        frequency_view->hide();
        frequency_tab_shown = false;
    } else if (!frequency_tab_shown && lfm) {
        get_wave_widget()->add_tab(frequency_view, "Frequency");
        frequency_tab_shown = true;
    }
    update_frequncy_mapping();
}

void ui_custom_iq_page_t::update_frequncy_mapping()
{
    const custom_iq_t& engine = *_engine();
    std::vector<dsq::lfm_sweep_segment_t> segments = engine.get_lfm_sweep_data();
    if (engine.get_lfm_mode()) {
        frequency_view->update_frequency_wave(segments, axis_type_custom);
        return;
    }
    // One sweep: Triangle repeated to two periods, Up and Down to four.
    const int doublings = engine.get_lfm_sweep_type() == custom_iq_t::k_sweep_triangle ? 1 : 2;
    for (int n = 0; n < doublings; ++n) {
        const std::vector<dsq::lfm_sweep_segment_t> period = segments;
        segments.insert(segments.end(), period.begin(), period.end());
    }
    frequency_view->update_frequency_wave(segments, axis_type_chirp);
}

bool ui_custom_iq_page_t::has_waveform_to_save() const
{
    return !_engine()->get_iq_data().empty();
}

bool ui_custom_iq_page_t::save_wavefrom_to_file(std::string FilePath)
{
    wait_for_job();
    return custom_cfg->save_waveform_file(FilePath);
}
