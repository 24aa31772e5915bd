#pragma once
// The frame of the four IEEE 802.15.4 and G.9959 pages: one configuration of cfg_type, shown
// through the waveform setup tree ("Waveform Setup") and the packet tree under it ("Packet"), the
// I/Q and spectrum previews of the Update job, and the toolbar of the shell. A failed generation
// says whether the waveform was too large. Each page class is this template with its own
// meta-object.
#include "ui_iot_page_base.h"

#include "signal_lib/lib_sample_limit.h"

#include <memory>

template <class cfg_type, class waveform_tree_type, class packet_tree_type>
class ui_iot_page_t : public ui_iot_page_base_t {
public:
    using cfg_t = cfg_type;
    using waveform_tree_t = waveform_tree_type;
    using packet_tree_t = packet_tree_type;

    // The page's configuration as its own class (after any running job has let go of it).
    cfg_t* get_page_cfg() const { return static_cast<cfg_t*>(get_cfg()); }
    // Stack index 0, shown by "Waveform Setup".
    waveform_tree_t* get_waveform_tree() const { return waveform_tree_; }
    // Stack index 1, shown by "Packet".
    packet_tree_t* get_packet_tree() const { return packet_tree_; }

    // The box text of a failed generation of cfg: too large for the shared limit, or simply failed.
    static QString failure_text(const cfg_t& cfg)
    {
        if (!dsq::is_within_sample_limit(cfg.get_total_sample_points()))
            return QStringLiteral("The waveform is too large to generate. please reduce the Sampling Rate.");
        return QStringLiteral("The waveform could not be generated.");
    }

protected:
    explicit ui_iot_page_t(QWidget* parent) : ui_iot_page_base_t(parent)
    {
        auto cfg = std::make_unique<cfg_t>();
        waveform_tree_ = new waveform_tree_t(cfg.get(), nullptr);
        packet_tree_ = new packet_tree_t(cfg.get(), nullptr);
        cfg_access_t access = cfg_access_of<cfg_t>();
        access.failure_text = [](dsq::cfg_protocol_base_t& c) { return failure_text(static_cast<cfg_t&>(c)); };
        page_layout_t layout;
        layout.navigation_children = QStringList{"Packet"};
        build_page(std::move(cfg), std::move(access),
                   {setup_entry<cfg_t>(waveform_tree_), setup_entry<cfg_t>(packet_tree_)}, layout);
    }

private:
    waveform_tree_t* waveform_tree_ = nullptr;
    packet_tree_t* packet_tree_ = nullptr;
};
