#pragma once
// The LFM parameters of the modulation panel: chirp fields or, in segment mode, the segment
// count and a table of segments whose cells are typed with a unit ("1.5 MHz", "250 us").
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

#include <memory>

class LibFreqUnit;
class libUnit;
class LibTimeUnit;
class QFormLayout;
class QGridLayout;
class QTableWidget;
class QTableWidgetItem;
class ui_combo_widget_t;
class ui_label_t;
class ui_line_edit_t;
class ui_separator_line_t;
class ui_spin_box_t;

namespace dsq {
class cfg_custom_iq_t;
}

class ui_lfm_info_view_t : public QFrame {
    Q_OBJECT
public:
    ui_lfm_info_view_t(dsq::cfg_custom_iq_t* cfg, QWidget* parent);
    ~ui_lfm_info_view_t() override;

    void set_cfg(dsq::cfg_custom_iq_t* cfg);
    void update_ui();
    void update_table();
    void set_segment_frequency_text(int row, bool stop, const QString& text);
    void set_segment_duration_text(int row, const QString& text);

    // The leading run of digits, '.' and '-', and what follows it after blanks.
    static void split_value_and_unit(const QString& text, QString& number_text, QString& unit_text);

    QTableWidget* get_table() const { return table; }
    QFormLayout* get_form() const { return form; }
    ui_line_edit_t* sample_rate_edit = nullptr;
    ui_line_edit_t* sweep_time_edit = nullptr;
    ui_line_edit_t* band_width_edit = nullptr;
    ui_line_edit_t* freq_offset_edit = nullptr;
    ui_line_edit_t* total_time_edit = nullptr;
    ui_combo_widget_t* sweep_type_box = nullptr;
    ui_spin_box_t* segments_box = nullptr;
    ui_separator_line_t* separator = nullptr;

public slots:
    void itemChanged(QTableWidgetItem* item);

private:
    void _connect_engine();
    void _init_form();
    void _init_table();
    void _fit_table_width(const QStringList& headers);
    void _show_rows(bool segment_mode);
    // Applies a typed cell: the unit is case-corrected; an unknown unit rebuilds the table.
    // The typed number and unit; false (and a rebuild) when the unit is not one of the object's.
    bool _read_unit_text(const QString& text, const char* const (&corrections)[5][2], libUnit& unit);
    void _rebuild_later();

    dsq::cfg_custom_iq_t* cfg = nullptr;
    QFormLayout* form = nullptr;
    QGridLayout* grid = nullptr;
    QTableWidget* table = nullptr;
    ui_label_t* sample_rate_label = nullptr;
    ui_label_t* sweep_time_label = nullptr;
    ui_label_t* band_width_label = nullptr;
    ui_label_t* freq_offset_label = nullptr;
    ui_label_t* sweep_type_label = nullptr;
    ui_label_t* segments_label = nullptr;
    ui_label_t* total_time_label = nullptr;
    std::unique_ptr<LibFreqUnit> freq_unit;
    std::unique_ptr<LibTimeUnit> time_unit;
    bool rebuild_queued = false;
    bool in_item_changed = false;
    int precision = 3;
};
