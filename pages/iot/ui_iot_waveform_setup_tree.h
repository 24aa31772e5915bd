#pragma once
// The waveform setup tree of the four IEEE 802.15.4 and G.9959 pages, over the page's configuration
// class: name, number of frames, oversampling ratio, the derived total sample points and waveform
// length ("Basic"), and the two marker sources ("Marker"). Every edit calls one setter and the
// tree re-reads all rows; bounds and derived values live in the configuration. The named trees
// (ui_iot_802154fsk_waveform_setup_t and its siblings) differ only in the length row's label.
#include "iot_page_conversions.h"
#include "iot_screen_texts.h"
#include "iot_shown_values.h"
#include "ui_iot_packet_setup_tree.h"

#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <cstdint>

// Over the packet trees' base for its edited-value rows (an edit is stored only when it changed
// what the last refresh showed).
template <class cfg_type>
class ui_iot_waveform_setup_tree_t : public ui_iot_packet_setup_tree_t<cfg_type> {
public:
    using cfg_t = cfg_type;

    // Reads nothing from cfg until the first refresh (the first show).
    ui_iot_waveform_setup_tree_t(cfg_t* cfg, const QString& length_label, QWidget* parent)
        : ui_iot_packet_setup_tree_t<cfg_type>(cfg, parent),
          m_marker_source_texts(iot_screen_texts().marker_source)
    {
        _init_ui(length_label);
        _init_connections();
    }

    void refresh_from_cfg() override
    {
        cfg_t* cfg = this->cfg_;
        if (!cfg)
            return;
        typename ui_iot_packet_setup_tree_t<cfg_type>::refresh_scope_t scope(*this);
        select_key(m_marker_one_source, m_marker_source_texts, int(cfg->get_marker_one_source()));
        select_key(m_marker_two_source, m_marker_source_texts, int(cfg->get_marker_two_source()));
        iot_page::show_text(m_waveform_name->line_edit, QString::fromUtf8(cfg->get_waveform_name().c_str()));
        iot_page::show_spin_value(m_number_of_frames->spin_box, saturate<int>(cfg->get_number_of_frames()));
        iot_page::show_spin_value(m_oversampling_ratio->spin_box, saturate<int>(cfg->get_oversampling_ratio()));
        const std::uint64_t total = cfg->get_total_sample_points();
        m_total_sample_points->spin_box->setValue(iot_page::sample_count_spin_value(total));
        m_total_sample_points->spin_box->setToolTip(iot_page::sample_count_tooltip(total));
        m_waveform_length->line_edit->set_value(cfg->get_waveform_length(), 6);
    }

private:
    void _init_ui(const QString& length_label)
    {
        m_waveform_name = new ui_line_widget_t("Waveform Name");
        m_number_of_frames = new ui_spin_widget_t("Number of Frames");
        m_oversampling_ratio = new ui_spin_widget_t("OverSampling Ratio");
        m_total_sample_points = new ui_spin_widget_t("Total Sample Points");
        m_total_sample_points->setEnabled(false);
        m_waveform_length = new ui_line_widget_t(length_label);
        m_waveform_length->setEnabled(false);
        m_waveform_length->line_edit->set_value_type(line_value_time);
        m_marker_one_source = combo_row("Marker 1 Source", m_marker_source_texts);
        m_marker_two_source = combo_row("Marker 2 Source", m_marker_source_texts);
        this->add_node("Basic");
        this->add_rows("Basic", {m_waveform_name, m_number_of_frames, m_oversampling_ratio, m_total_sample_points,
                                 m_waveform_length});
        this->add_node("Marker");
        this->add_rows("Marker", {m_marker_one_source, m_marker_two_source});
    }

    void _init_connections()
    {
        this->connect_edited_text(m_waveform_name->line_edit, [this](ui_line_edit_t* edit) {
            this->cfg_->set_waveform_name(edit->text().toUtf8().toStdString());
        });
        this->connect_combo(m_marker_one_source, [this](int index) { this->cfg_->set_marker_one_source(index); });
        this->connect_combo(m_marker_two_source, [this](int index) { this->cfg_->set_marker_two_source(index); });
        this->template connect_edited_count<std::uint32_t>(
            m_number_of_frames->spin_box, [this](std::uint32_t frames) { this->cfg_->set_number_of_frames(frames); });
        this->template connect_edited_count<std::uint32_t>(
            m_oversampling_ratio->spin_box, [this](std::uint32_t ratio) { this->cfg_->set_oversampling_ratio(ratio); });
    }

    ui_line_widget_t* m_waveform_name = nullptr;
    ui_spin_widget_t* m_number_of_frames = nullptr;
    ui_spin_widget_t* m_oversampling_ratio = nullptr;
    ui_spin_widget_t* m_total_sample_points = nullptr;
    ui_line_widget_t* m_waveform_length = nullptr;
    // Both marker lists offer the same sources.
    iot_code_texts_t m_marker_source_texts;
    ui_combo_widget_t* m_marker_one_source = nullptr;
    ui_combo_widget_t* m_marker_two_source = nullptr;
};
