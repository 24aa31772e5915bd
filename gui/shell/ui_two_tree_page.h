#pragma once
// The frame of a page that shows its configuration through two setup trees: the tree of the
// navigation's top entry and, under it, "Packet" with the packet tree (the Bluetooth pages; the
// IEEE 802.15.4 and G.9959 pages, over a Qt base of their own). The page is complete once this
// constructor returns, so the hooks of ui_page_base_t keep their defaults. A failed generation
// says whether the waveform was too large.
#include "ui_page_base.h"

#include "signal_lib/lib_sample_limit.h"

#include <memory>

// The box text of a failed generation of cfg: too large for the shared limit, or failed for the
// reason the generation gave (the memory available, a step that failed).
template <class cfg_t>
QString generation_failure_text(const cfg_t& cfg)
{
    if (!dsq::is_within_sample_limit(cfg.get_total_sample_points()))
        return QStringLiteral("The waveform is too large to generate. please reduce the Sampling Rate.");
    const std::string& reason = cfg.get_last_failure();
    if (reason.empty())
        return QStringLiteral("The waveform could not be generated.");
    return QStringLiteral("The waveform could not be generated: ") + QString::fromStdString(reason);
}

// base_type: ui_page_base_t or a Qt class between it and the pages (moc takes no templates).
template <class cfg_type, class top_tree_type, class packet_tree_type, class base_type = ui_page_base_t>
class ui_two_tree_page_t : public base_type {
public:
    using cfg_t = cfg_type;
    using top_tree_t = top_tree_type;
    using packet_tree_t = packet_tree_type;

    // The page's configuration as its own class (after any running job has let go of it).
    cfg_t* get_page_cfg() const { return static_cast<cfg_t*>(this->get_cfg()); }
    // Stack index 0, shown by the top entry.
    top_tree_t* get_top_tree() const { return top_tree_; }
    // Stack index 1, shown by "Packet".
    packet_tree_t* get_packet_tree() const { return packet_tree_; }

protected:
    ui_two_tree_page_t(const QString& top_title, QWidget* parent) : base_type(parent)
    {
        // The frame's names are looked up in ui_page_base_t: base_type is a template argument.
        using frame_t = ui_page_base_t;
        auto cfg = std::make_unique<cfg_t>();
        top_tree_ = new top_tree_t(cfg.get(), nullptr);
        packet_tree_ = new packet_tree_t(cfg.get(), nullptr);
        frame_t::cfg_access_t access = frame_t::cfg_access_of<cfg_t>();
        access.failure_text = [](dsq::cfg_protocol_base_t& c) {
            return generation_failure_text(static_cast<cfg_t&>(c));
        };
        frame_t::page_layout_t layout;
        layout.navigation_title = top_title;
        layout.navigation_children = QStringList{"Packet"};
        this->build_page(std::move(cfg), std::move(access),
                         {frame_t::setup_entry<cfg_t>(top_tree_), frame_t::setup_entry<cfg_t>(packet_tree_)}, layout);
    }

private:
    top_tree_t* top_tree_ = nullptr;
    packet_tree_t* packet_tree_ = nullptr;
};
