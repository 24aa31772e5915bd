#pragma once
// The custom constellation editor: a table of points (I, Q, magnitude, phase, symbol), a preview
// chart, presets to start from, and the points saved to and recalled from a text file. Only an
// accepted OK writes the engine.
#include "ui_dialog_base.h"

#include "signal_lib/lib_constellation_base.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <vector>

class QAction;
class QStandardItemModel;
class QToolBar;
class ui_check_box_t;
class ui_combo_box_t;
class ui_constellation_chart_t;
class ui_custom_table_delegate_t;
class ui_line_edit_t;
class ui_push_button_t;
class ui_table_view_t;

namespace dsq {
class cfg_custom_iq_t;
}

struct custom_constellation_point_t {
    double i = 0;
    double q = 0;
    double mag = 0;
    double phase = 0;  // radians
    unsigned int symbol = 0;

    // mag and phase from i and q.
    void update_polar();
    // i and q from mag and phase.
    void update_cartesian();
};

using custom_constellation_points_t = std::vector<custom_constellation_point_t>;

// What a recalled constellation text gave: the points, or why there are none.
struct custom_constellation_recall_t {
    enum class kind_t { ok, too_large, no_points, bad_line };
    kind_t kind = kind_t::ok;
    int line = 0;   // the bad line, counted from 0 over all lines
    QString error;  // the bad line's reason
    custom_constellation_points_t points;
};

class ui_dialog_custom_constellation_t : public ui_dialog_base_t {
    Q_OBJECT
public:
    // Largest constellation file read, and most point lines it may hold.
    static constexpr qint64 k_max_file_bytes = qint64(1) << 20;
    static constexpr int k_max_point_lines = 4096;

    ui_dialog_custom_constellation_t(dsq::cfg_custom_iq_t* cfg, QWidget* parent);

    // The pure steps, on plain data.
    static dsq::lib_constellation_map_t points_to_map(const custom_constellation_points_t& points);
    static custom_constellation_points_t map_to_points(const dsq::lib_constellation_map_t& map);
    static void snap_small_values(custom_constellation_points_t& points);
    static QString validate_points(const custom_constellation_points_t& points);
    static QString points_to_text(const custom_constellation_points_t& points);
    static custom_constellation_recall_t text_to_points(const QString& text);
    // The first free symbol, counting from 0.
    static unsigned int free_symbol(const custom_constellation_points_t& points);

    const custom_constellation_points_t& get_points() const { return points; }
    ui_table_view_t* get_table_view() const { return table_view; }
    ui_constellation_chart_t* get_chart() const { return chart; }
    ui_combo_box_t* get_preset_box() const { return preset_box; }
    ui_line_edit_t* get_name_edit() const { return name_edit; }
    ui_check_box_t* get_show_symbol_box() const { return show_symbol_box; }
    ui_push_button_t* get_ok_button() const { return ok_button; }
    ui_push_button_t* get_cancel_button() const { return cancel_button; }
    QToolBar* get_tool_bar() const { return tool_bar; }
    QAction* get_delete_action() const { return delete_action; }

public slots:
    void _on_table_item_modified(int row, int column, const QVariant& data);
    void _on_ok_clicked();

private:
    void init_preset_box();
    void init_table();
    void init_tool_bar();
    void init_chart();
    void init_layout();
    void init_connections();
    void load_from_engine();
    void load_preset(int code);
    void set_points(const custom_constellation_points_t& list, const QString& name, bool set_display);
    void set_points_from_map(const dsq::lib_constellation_map_t& map, const QString& name, bool set_display);
    void set_symbol_display(bool on);
    void update_table();
    void update_chart();
    void insert_point();
    void delete_point();
    void normalize_points();
    void save_points();
    void recall_points();
    void show_recall_error(const QString& file_name, int line, const QString& text);
    ui_custom_table_delegate_t* create_table_delegate();

    dsq::cfg_custom_iq_t* cfg = nullptr;
    custom_constellation_points_t points;
    ui_combo_box_t* preset_box = nullptr;
    QToolBar* tool_bar = nullptr;
    QAction* delete_action = nullptr;
    ui_table_view_t* table_view = nullptr;
    QStandardItemModel* model = nullptr;
    ui_constellation_chart_t* chart = nullptr;
    ui_line_edit_t* name_edit = nullptr;
    ui_check_box_t* show_symbol_box = nullptr;
    ui_push_button_t* ok_button = nullptr;
    ui_push_button_t* cancel_button = nullptr;
};
