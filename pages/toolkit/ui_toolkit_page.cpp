#include "ui_toolkit_page.h"

#include "toolkit_import_messages.h"
#include "ui_toolkit_waveform_setup_tree.h"

#include "engines/toolkit/cfg_toolkit.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/ui_progress_bar.h"

#include <QtCore/QMetaObject>

#include <memory>
#include <new>

ui_toolkit_page_t::ui_toolkit_page_t(QWidget* parent) : ui_page_base_t(parent)
{
    auto cfg = std::make_unique<dsq::cfg_toolkit_t>();
    tree_ = new ui_toolkit_waveform_setup_tree_t(cfg.get());
    page_layout_t layout;
    layout.horizontal_handle = 5;
    layout.vertical_handle = 5;
    layout.horizontal_sizes = {10000, 48000};
    layout.vertical_sizes = {25300, 11000};
    build_page(std::move(cfg), cfg_access_of<dsq::cfg_toolkit_t>(),
               {setup_entry<dsq::cfg_toolkit_t>(tree_)}, layout);
    tree_->set_source_reader([this](const std::string& path) { _read_source_file(path); });
    constructed_ = true;
}

ui_toolkit_page_t::~ui_toolkit_page_t() = default;

dsq::cfg_toolkit_t* ui_toolkit_page_t::get_toolkit_cfg() const
{
    return static_cast<dsq::cfg_toolkit_t*>(get_cfg());
}

void ui_toolkit_page_t::clear_waveform_display()
{
    // What the previews held grows with the waveform: it goes beside the window.
    free_on_worker([dropped = park_previews()] {});
    shown_import_.reset();
    get_iq_view()->clear_iq_wave(200);
    get_fft_view()->clear_fft_wave(int(get_toolkit_cfg()->get_sample_rate()));
    set_toolbar_update_action_blink(false);
}

void ui_toolkit_page_t::show_progress()
{
    close_progress();
    progress_ = new ui_progress_bar_t(tr("Progress"), tr("Please wait for a while ..."), this);
    progress_->show();
}

void ui_toolkit_page_t::close_progress()
{
    if (progress_)
        progress_->close(); // deletes itself
    progress_ = nullptr;
}

bool ui_toolkit_page_t::_start_import(std::function<gui_step_t(dsq::cfg_toolkit_t&)> after, bool generation)
{
    dsq::cfg_toolkit_t* cfg = get_toolkit_cfg();
    // Here rather than at adoption: set_cfg may have brought a configuration without it. The job
    // calls it on its worker, also after the page has gone.
    cfg->set_progress_callback([this, post = gui_poster()](int percent) {
        // Queued from the job: the popup repaints from the event loop, which never runs inside it.
        post([this, percent] {
            if (progress_)
                progress_->set_value(percent);
        });
    });
    if (!toolkit_sources_readable(*cfg))
        return false;
    const bool large = cfg->get_number_of_points() > k_popup_points;
    if (large)
        show_progress();
    // The worker touches the configuration only, which it holds; the step it returns runs on the
    // page. An import for the previews stops when the page goes; one for a save runs to its end.
    auto work = [this, held = share_cfg(), cfg, after = std::move(after)]() -> gui_step_t {
        gui_step_t then;
        try {
            cfg->build_iq_data();
            then = after(*cfg);
        } catch (const std::bad_alloc&) {
            then = [] { warn_toolkit_import_failed(); };
        }
        return [this, then] {
            close_progress();
            if (then)
                then();
        };
    };
    const bool started = generation ? run_generation_job(std::move(work)) : run_job(std::move(work));
    if (!started && large)
        close_progress();
    return started;
}

bool ui_toolkit_page_t::generate_waveform()
{
    if (!constructed_) { // a new page imports nothing: its previews start empty
        clear_waveform_display();
        return true;
    }
    if (is_job_running()) {
        // Set_cfg while the last job's results are pending: import once they have been shown.
        QMetaObject::invokeMethod(this, [this] { generate_waveform(); }, Qt::QueuedConnection);
        return true;
    }
    const quint64 serial = get_cfg_serial();
    // The import brings new previews, made in the storage of the ones shown; a failed import
    // gets the shown ones back.
    const std::shared_ptr<previews_t> parked = park_previews();
    const bool started = _start_import([this, serial, parked](dsq::cfg_toolkit_t& cfg) -> gui_step_t {
        // Still on the worker: the previews are prepared here, the GUI thread only shows them.
        const dsq::lib_iq_data_arr_t& iq = cfg.get_iq_data_ref();
        auto previews = std::make_shared<previews_t>(
            iq.empty() ? std::move(*parked)
                       : prepare_previews(iq, cfg.get_waveform_length(), cfg.get_total_sample_points(),
                                          std::move(*parked)));
        return [this, serial, previews] {
            // Results of a configuration that set_cfg has replaced meanwhile are not shown.
            if (get_cfg_serial() == serial)
                _show_import(std::move(*previews));
        };
    }, true);
    if (!started) {
        // Says what Update lacks (no source chosen, a file gone ...).
        warn_toolkit_import_failed(toolkit_sources_problem(*get_toolkit_cfg()));
        _keep_last_import(std::move(*parked));
    }
    set_toolbar_update_action_blink(false);
    return started;
}

bool ui_toolkit_page_t::start_generation_job()
{
    if (toolkit_source_named(*get_toolkit_cfg()))
        return generate_waveform();
    // Its previews must not show the waveform of the configuration it replaced.
    clear_waveform_display();
    return false;
}

void ui_toolkit_page_t::_show_import(previews_t previews)
{
    const dsq::cfg_toolkit_t* cfg = get_toolkit_cfg();
    if (cfg->get_iq_data_ref().empty()) {
        warn_toolkit_import_failed(QString::fromStdString(cfg->get_import_error()));
        _keep_last_import(std::move(previews));
        return;
    }
    show_previews(std::move(previews));
    shown_import_ = get_cfg_serial();
    set_toolbar_update_action_blink(false);
    // A text file read up to a bad line gives the samples before it: the preview must not pass
    // for the whole file.
    if (!cfg->get_import_warning().empty())
        warn_toolkit_import_partial(QString::fromStdString(cfg->get_import_warning()));
}

void ui_toolkit_page_t::_read_source_file(const std::string& path)
{
    // A job may have started while the dialog was open: the reading waits for it.
    const quint64 serial = get_cfg_serial();
    run_when_free([this, path, serial] {
        if (serial != get_cfg_serial())
            return; // chosen for a configuration that set_cfg has replaced
        // The worker only reads the configuration, which it holds; the page is held meanwhile, so
        // the settings the reading follows stay as they are.
        auto cfg = std::static_pointer_cast<const dsq::cfg_toolkit_t>(share_cfg());
        run_generation_job([this, cfg, path, serial]() -> gui_step_t {
            auto read = std::make_shared<dsq::toolkit_source_read_t>(cfg->read_source_file(path));
            return [this, read, serial] {
                if (serial == get_cfg_serial())
                    tree_->take_source_read(*read);
                // What the read replaced (or brought, when it came too late) may be large.
                free_on_worker([replaced = std::move(*read)] {});
            };
        });
    });
}

void ui_toolkit_page_t::_keep_last_import(previews_t parked)
{
    // A configuration handed to the page must not show the waveform of the one it replaced.
    if (shown_import_ == get_cfg_serial()) {
        show_previews(std::move(parked));
    } else {
        clear_waveform_display();
        // What they held grows with the waveform dropped: it goes beside the window.
        free_on_worker([dropped = std::make_shared<previews_t>(std::move(parked))] {});
    }
    set_toolbar_update_action_blink(false);
}

void ui_toolkit_page_t::_on_update_triggered()
{
    if (is_job_running())
        return;
    generate_waveform();
}

void ui_toolkit_page_t::_on_preset_triggered()
{
    if (is_job_running())
        return;
    get_toolkit_cfg()->preset();
    tree_->refresh_from_cfg();
    clear_waveform_display(); // also stops the pulse the preset's changes started
}

bool ui_toolkit_page_t::save_waveform_to_file(const QString& FilePath)
{
    const std::string path = toolkit_path_bytes(FilePath);
    const bool started = _start_import([FilePath, path](dsq::cfg_toolkit_t& cfg) -> gui_step_t {
        const bool imported = !cfg.get_iq_data_ref().empty();
        const bool saved = imported && cfg.save_waveform_file(path);
        return [FilePath, imported, saved] {
            if (!imported)
                warn_toolkit_import_failed();
            else if (!saved)
                warn_file_not_saved(FilePath);
        };
    }, false);
    if (!started)
        warn_toolkit_import_failed();
    return true; // reported above or by the job
}

ui_page_base_t::cfg_job_t ui_toolkit_page_t::waveform_sender() const
{
    return [](dsq::cfg_protocol_base_t& base) {
        auto& cfg = static_cast<dsq::cfg_toolkit_t&>(base);
        if (!toolkit_sources_readable(cfg))
            return false;
        cfg.build_iq_data();
        return cfg.download_waveform_to_instrument();
    };
}
