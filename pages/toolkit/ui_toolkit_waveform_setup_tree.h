#pragma once
// The Toolkit page's only setup tree: which file is imported and how it is read, the sample rate,
// and the name, mirroring and oversampling of the waveform written. Every edit makes one call on
// the configuration and the tree redraws from it, so it shows what the configuration accepted.
#include "gui/widgets/ui_tree_parameter.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <string>
#include <vector>

namespace dsq {
class cfg_toolkit_t;
struct toolkit_source_read_t;
}
class ui_combo_widget_t;
class ui_line_widget_t;
class ui_spin_widget_t;

class ui_toolkit_waveform_setup_tree_t : public ui_tree_parameter_t {
    Q_OBJECT
public:
    ui_toolkit_waveform_setup_tree_t(dsq::cfg_toolkit_t* cfg, QWidget* parent = nullptr);

    // Edits cfg from now on (not owned) and shows it.
    void set_cfg(dsq::cfg_toolkit_t* cfg);
    // Re-reads every shown value and which rows apply from the configuration.
    void refresh_from_cfg();

    // Where a chosen source file is read: the page reads it in its job, beside the window, and
    // hands the result to take_source_read. A tree on its own (without one) reads in place.
    using source_reader_t = std::function<void(const std::string& path)>;
    void set_source_reader(source_reader_t reader) { source_reader_ = std::move(reader); }
    // Takes what reading the chosen source file learned into the configuration, says why a file
    // was refused or cut short, and shows the result; read is left holding what it replaced. A
    // stopped reading changes and says nothing.
    void take_source_read(dsq::toolkit_source_read_t& read);

    // The label of a MAT variable: "iq (4096)" for 1 x 4096, "iq (2x4096)" for 4096 x 2, and
    // "name (N)" with N the one dimension (0 for none) when it has fewer than two.
    static QString variable_label(const QString& name, const std::vector<int>& dims);

    ui_combo_widget_t* get_source_file_type() const { return source_file_type_; }
    ui_line_widget_t* get_source_file() const { return source_file_; }
    ui_combo_widget_t* get_i_data() const { return i_data_; }
    ui_combo_widget_t* get_q_data() const { return q_data_; }
    ui_combo_widget_t* get_separate_q_file() const { return separate_q_file_; }
    ui_line_widget_t* get_q_source_file() const { return q_source_file_; }
    ui_combo_widget_t* get_data_type() const { return data_type_; }
    ui_combo_widget_t* get_byte_order() const { return byte_order_; }
    ui_combo_widget_t* get_signedness() const { return signedness_; }
    ui_combo_widget_t* get_swap_iq() const { return swap_iq_; }
    ui_line_widget_t* get_number_of_points() const { return number_of_points_; }
    ui_line_widget_t* get_sample_rate() const { return sample_rate_; }
    ui_line_widget_t* get_waveform_name() const { return waveform_name_; }
    ui_combo_widget_t* get_mirror_spectrum() const { return mirror_spectrum_; }
    ui_spin_widget_t* get_oversampling_ratio() const { return oversampling_ratio_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _build_import_node();
    void _build_download_node();
    void _connect_editors();
    void _connect_flag(ui_combo_widget_t* row, void (dsq::cfg_toolkit_t::*setter)(bool));
    void _connect_file_field(ui_line_widget_t* row, void (ui_toolkit_waveform_setup_tree_t::*open)());
    void open_source_file();
    void open_q_source_file();
    // The chosen regular file (UTF-8), or "" when cancelled or not a file (then said so).
    std::string _choose_file(const QString& filter);
    void _refresh_ascii_rows();
    void _refresh_mat_rows();
    void update_variable_lists();

    dsq::cfg_toolkit_t* cfg_;
    ui_combo_widget_t* source_file_type_ = nullptr;
    QMap<int, QString> source_file_type_texts_;
    ui_line_widget_t* source_file_ = nullptr;
    ui_combo_widget_t* i_data_ = nullptr;
    ui_combo_widget_t* q_data_ = nullptr;
    ui_combo_widget_t* separate_q_file_ = nullptr;
    QMap<bool, QString> separate_q_texts_;
    ui_line_widget_t* q_source_file_ = nullptr;
    ui_combo_widget_t* data_type_ = nullptr;
    QMap<bool, QString> data_type_texts_;
    ui_combo_widget_t* byte_order_ = nullptr;
    QMap<bool, QString> byte_order_texts_;
    ui_combo_widget_t* signedness_ = nullptr;
    QMap<bool, QString> signedness_texts_;
    ui_combo_widget_t* swap_iq_ = nullptr;
    QMap<bool, QString> swap_iq_texts_;
    ui_line_widget_t* number_of_points_ = nullptr;
    ui_line_widget_t* sample_rate_ = nullptr;
    ui_line_widget_t* waveform_name_ = nullptr;
    ui_combo_widget_t* mirror_spectrum_ = nullptr;
    QMap<bool, QString> mirror_texts_;
    ui_spin_widget_t* oversampling_ratio_ = nullptr;
    source_reader_t source_reader_;
    // A file dialog asked for by a focus-in and not yet opened: one focus-in, one dialog.
    bool dialog_pending_ = false;
};
