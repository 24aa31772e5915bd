#include "ui_ofdm_page.h"

#include "ofdm_resource_grid_builder.h"
#include "ui_ofdm_basic_setup_tree.h"
#include "ui_ofdm_resource_mapping_view.h"
#include "ui_ofdm_resource_mapping_widget.h"
#include "ui_ofdm_resource_modulation_view.h"
#include "ui_ofdm_waveform_setup_tree.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/lib_stop_request.h"

#include <QtCore/QTimer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

using dsq::custom_ofdm_mod::cfg_custom_ofdm_t;

namespace {

// While a job runs, a resource picture waits this long before it tries again.
constexpr int k_retry_ms = 20;

} // namespace

// What one pictures job builds and hands to the GUI thread. The grids come in holding the storage
// of the pictures shown (used again when the size stays) and go back holding the new pictures.
struct ui_ofdm_page_t::pictures_t {
    unsigned which = 0;
    bool rebuild_map = false;
    bool valid = false;
    int fft = 0;
    int symbols = 0;
    ofdm_resource_grid_t mapping, modulation;
    std::vector<modulation_type_t> keys;

    // On the job's worker: the configuration stands still meanwhile.
    void build(cfg_t& cfg)
    {
        if (rebuild_map)
            cfg.output.update_resource_map();
        valid = cfg.output.is_resource_map_valid();
        if (valid)
            _build_grids(cfg);
        // A stop may have cut any step short: the pictures are empty, never partly drawn.
        if (dsq::stop_requested()) {
            valid = false;
            mapping = ofdm_resource_grid_t();
            modulation = ofdm_resource_grid_t();
            keys.clear();
        }
    }

private:
    void _build_grids(const cfg_t& cfg)
    {
        fft = cfg.settings.get_fft_length();
        symbols = cfg.settings.get_frame_symbol_number();
        const auto& map = cfg.output.get_resource_map();
        if (which & picture_mapping)
            mapping = build_resource_grid(map, fft, mapping_items_of_blocks(cfg), std::move(mapping));
        if (which & picture_modulation) {
            const std::vector<std::uint8_t> items = modulation_items_of_blocks(cfg, keys);
            modulation = build_resource_grid(map, fft, items, std::move(modulation));
        }
    }
};

ui_ofdm_page_t::ui_ofdm_page_t(QWidget* parent) : ui_page_base_t(parent)
{
    mapping_view_ = new ui_ofdm_resource_mapping_view_t();
    modulation_view_ = new ui_ofdm_resource_modulation_view_t();
    auto cfg = std::make_unique<cfg_custom_ofdm_t>();
    // The page is their parent until the stack adopts them: the basic tree and the widget connect
    // their signal to the page's two slots by name.
    waveform_tree_ = new ui_ofdm_waveform_setup_tree_t(cfg.get(), this);
    basic_tree_ = new ui_ofdm_basic_setup_tree_t(cfg.get(), this);
    mapping_widget_ = new ui_ofdm_resource_mapping_widget_t(cfg.get(), this);

    cfg_access_t access;
    access.is_own_class = [](const dsq::cfg_protocol_base_t* c) { return dynamic_cast<const cfg_t*>(c) != nullptr; };
    access.waveform_length = [](dsq::cfg_protocol_base_t& c) {
        return static_cast<cfg_t&>(c).baseband.get_waveform_length();
    };
    access.total_sample_points = [](dsq::cfg_protocol_base_t& c) {
        const std::uint64_t points = static_cast<cfg_t&>(c).baseband.get_total_sample_points();
        return dsq::uint32(std::min<std::uint64_t>(points, UINT_MAX));
    };
    access.set_callback = [](dsq::cfg_protocol_base_t& c, dsq::change_callback_t callback) {
        static_cast<cfg_t&>(c).set_callback(callback);
    };
    // generate_iq_data only copies a frame of what the output facet generated.
    access.generate = [](dsq::cfg_protocol_base_t& c) { return static_cast<cfg_t&>(c).output.generate_waveform(); };
    access.failure_text = [](dsq::cfg_protocol_base_t& c) { return failure_text(static_cast<cfg_t&>(c)); };

    page_layout_t layout;
    layout.navigation_children = QStringList{"Custom OFDM", "Resource Mapping"};
    layout.navigation_parents = {0, 1};
    layout.extra_preview_tabs = {{mapping_view_, "Resource Mapping"}, {modulation_view_, "Resource Modulation"}};
    build_page(std::move(cfg), access,
               {setup_entry<cfg_t>(waveform_tree_), setup_entry<cfg_t>(basic_tree_),
                setup_entry<cfg_t>(mapping_widget_)},
               layout);
    // The default frame is small: its pictures are made here, like its waveform.
    std::shared_ptr<pictures_t> pictures = _prepare_pictures(picture_mapping | picture_modulation);
    pictures->build(*get_ofdm_cfg());
    _show_pictures(*pictures);
}

ui_ofdm_page_t::cfg_t* ui_ofdm_page_t::get_ofdm_cfg() const
{
    return static_cast<cfg_t*>(get_cfg());
}

QString ui_ofdm_page_t::failure_text(const cfg_t& cfg)
{
    if (!dsq::is_within_sample_limit(cfg.baseband.get_total_sample_points()))
        return QStringLiteral("The waveform is too large to generate. please reduce the Sampling Rate.");
    return QStringLiteral("The waveform could not be generated: ") +
           QString::fromStdString(cfg.output.get_last_failure());
}

void ui_ofdm_page_t::extend_toolbar(QToolBar* bar)
{
    bar->addSeparator();
    quick_setups_ = new QToolButton(bar);
    quick_setups_->setIcon(QIcon(":/image/tool.ico"));
    quick_setups_->setText("Quick Setups");
    quick_setups_->setFixedWidth(120);
    quick_setups_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    quick_setups_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(quick_setups_);
    const struct {
        const char* text;
        bool lte;
    } setups[] = {{"WLAN:IEEE 802.11a", false}, {"LTE:Downlink", true}};
    for (const auto& setup : setups) {
        QAction* entry = menu->addAction(setup.text);
        entry->setShortcut(QKeySequence());
        connect(entry, &QAction::triggered, this, [this, lte = setup.lte] { _apply_quick_setup(lte); });
    }
    quick_setups_->setMenu(menu);
    bar->addWidget(quick_setups_);
}

void ui_ofdm_page_t::_apply_quick_setup(bool lte)
{
    if (is_job_running())
        return;
    cfg_t* cfg = get_ofdm_cfg();
    cfg->update.reset_baseband_setting();
    if (lte)
        cfg->update.setup_lte_downlink();
    else
        cfg->update.setup_64_point_ofdm();
    for (const setup_entry_t& entry : get_setup_entries())
        entry.refresh_from_cfg();
}

void ui_ofdm_page_t::update_resource_mapping()
{
    _request_pictures(picture_mapping);
}

void ui_ofdm_page_t::update_resource_modulation()
{
    _request_pictures(picture_modulation);
}

void ui_ofdm_page_t::_request_pictures(unsigned pictures)
{
    wanted_pictures_ |= pictures;
    if (start_posted_)
        return;
    start_posted_ = true;
    // Queued, so that both slots of one edit share the job.
    QTimer::singleShot(0, this, &ui_ofdm_page_t::_start_pictures_job);
}

void ui_ofdm_page_t::_start_pictures_job()
{
    start_posted_ = false;
    // A tab in the back builds its pictures when it is shown: a recalled project's pages do not
    // all build at once.
    if (!wanted_pictures_ || (parentWidget() && isHidden()))
        return;
    if (is_job_running()) {
        // The running job may rebuild the blocks' cells: the map is read once it is over.
        start_posted_ = true;
        QTimer::singleShot(k_retry_ms, this, &ui_ofdm_page_t::_start_pictures_job);
        return;
    }
    cfg_t* cfg = get_ofdm_cfg();
    if (!cfg)
        return;
    const quint64 serial = get_cfg_serial();
    std::shared_ptr<pictures_t> pictures = _prepare_pictures(std::exchange(wanted_pictures_, 0u));
    ++pictures_jobs_;
    // The job holds the configuration; the pictures are for the page alone, so they stop with it.
    run_generation_job([this, held = share_cfg(), cfg, serial, pictures]() -> gui_step_t {
        try {
            pictures->build(*cfg);
        } catch (const std::bad_alloc&) {
            pictures->valid = false;
        }
        return [this, serial, pictures] {
            if (serial == get_cfg_serial())
                _show_pictures(*pictures);
        };
    });
}

std::shared_ptr<ui_ofdm_page_t::pictures_t> ui_ofdm_page_t::_prepare_pictures(unsigned which)
{
    auto pictures = std::make_shared<pictures_t>();
    pictures->which = which;
    // A new configuration or an edit since the last build: a fresh map.
    const quint64 serial = get_cfg_serial();
    const std::uint64_t count = get_ofdm_cfg()->get_change_count();
    pictures->rebuild_map = map_serial_ != serial || map_count_ != count;
    if (pictures->rebuild_map) {
        map_serial_ = serial;
        map_count_ = count;
        ++map_builds_;
    }
    // The views keep drawing what they show; the new pictures are built in their storage.
    if (which & picture_mapping)
        pictures->mapping = mapping_view_->take_grid();
    if (which & picture_modulation)
        pictures->modulation = modulation_view_->take_grid();
    return pictures;
}

void ui_ofdm_page_t::showEvent(QShowEvent* event)
{
    ui_page_base_t::showEvent(event);
    if (wanted_pictures_)
        _request_pictures(0);
}

void ui_ofdm_page_t::_show_pictures(pictures_t& pictures)
{
    if (!pictures.valid) {
        // No map to draw: the pictures empty rather than stale, and the next request builds anew.
        map_serial_ = ~quint64(0);
        pictures.fft = get_ofdm_cfg()->settings.get_fft_length();
        pictures.symbols = 0;
        pictures.mapping = ofdm_resource_grid_t();
        pictures.modulation = ofdm_resource_grid_t();
        pictures.keys.clear();
    }
    if (pictures.which & picture_mapping)
        mapping_view_->set_resource_grid(std::move(pictures.mapping), pictures.fft, pictures.symbols);
    if (pictures.which & picture_modulation)
        modulation_view_->set_resource_grid(std::move(pictures.modulation), pictures.fft, pictures.symbols,
                                            std::move(pictures.keys));
}
