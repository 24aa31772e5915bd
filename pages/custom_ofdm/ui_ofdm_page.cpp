#include "ui_ofdm_page.h"

#include "ofdm_resource_grid_builder.h"
#include "ui_ofdm_basic_setup_tree.h"
#include "ui_ofdm_resource_mapping_view.h"
#include "ui_ofdm_resource_mapping_widget.h"
#include "ui_ofdm_resource_modulation_view.h"
#include "ui_ofdm_waveform_setup_tree.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "signal_lib/lib_sample_limit.h"

#include <QtCore/QTimer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <climits>

using dsq::custom_ofdm_mod::cfg_custom_ofdm_t;

namespace {

// While a job runs, a resource picture waits this long before it tries again.
constexpr int k_retry_ms = 20;

} // namespace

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
    update_resource_mapping();
    update_resource_modulation();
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

ui_ofdm_page_t::cfg_t* ui_ofdm_page_t::_current_map(void (ui_ofdm_page_t::*retry)())
{
    if (is_job_running()) {
        // The job's generation rebuilds the blocks' cells: the map is read once it is over.
        bool& pending = retry == &ui_ofdm_page_t::update_resource_mapping ? retry_mapping_ : retry_modulation_;
        if (!pending) {
            pending = true;
            QTimer::singleShot(k_retry_ms, this, [this, retry, &pending] {
                pending = false;
                (this->*retry)();
            });
        }
        return nullptr;
    }
    cfg_t* cfg = get_ofdm_cfg();
    if (!cfg)
        return nullptr;
    // The two slots of one signal share a build; a new configuration or an edit forces one.
    if (map_serial_ != get_cfg_serial() || map_count_ != cfg->get_change_count()) {
        cfg->output.update_resource_map();
        map_serial_ = get_cfg_serial();
        map_count_ = cfg->get_change_count();
        ++map_builds_;
    }
    return cfg->output.is_resource_map_valid() ? cfg : nullptr;
}

void ui_ofdm_page_t::update_resource_mapping()
{
    cfg_t* cfg = _current_map(&ui_ofdm_page_t::update_resource_mapping);
    if (!cfg)
        return;
    const int fft = cfg->settings.get_fft_length();
    // The grid shown lends its storage to the new one.
    mapping_view_->set_resource_grid(build_resource_grid(cfg->output.get_resource_map(), fft,
                                                         mapping_items_of_blocks(*cfg), mapping_view_->take_grid()),
                                     fft, cfg->settings.get_frame_symbol_number());
}

void ui_ofdm_page_t::update_resource_modulation()
{
    cfg_t* cfg = _current_map(&ui_ofdm_page_t::update_resource_modulation);
    if (!cfg)
        return;
    const int fft = cfg->settings.get_fft_length();
    std::vector<modulation_type_t> keys;
    const std::vector<std::uint8_t> items = modulation_items_of_blocks(*cfg, keys);
    modulation_view_->set_resource_grid(
        build_resource_grid(cfg->output.get_resource_map(), fft, items, modulation_view_->take_grid()), fft,
        cfg->settings.get_frame_symbol_number(), std::move(keys));
}
