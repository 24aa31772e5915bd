/*
 * Runs the custom constellation editor dialog. points is the one copy of the data: every edit,
 * preset, recall or normalize changes it and then rebuilds the table model and the chart from it.
 * Table edits come back through a delegate per column to _on_table_item_modified, which updates
 * the edited coordinate and recomputes the other pair. Table and chart selections follow each
 * other. The engine is read once when the dialog opens and written only when OK passes
 * validate_points, after which the dialog is accepted.
 */
#include "ui_dialog_custom_constellation.h"

#include "ui_constellation_chart.h"
#include "ui_constellation_scatter.h"
#include "ui_constellation_vb.h"
#include "ui_custom_table_delegate.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "files_io/plib_func.h"
#include "gui_helpers.h"
#include "message_box.h"
#include "signal_lib/lib_constellation_generator.h"
#include "ui_check_box.h"
#include "ui_combo_box.h"
#include "ui_label.h"
#include "ui_line_edit.h"
#include "ui_push_button.h"
#include "ui_table_view.h"

#include <QtCore/QFileInfo>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolBar>

#include <cmath>

using dsq::common_lib::plib_func_t;

namespace {

constexpr double k_pi = 3.14159265358979323846;
// Below this many points the symbol labels are shown.
constexpr std::size_t k_label_limit = 256;
// List order of the presets. Each code is stored as its item's data and is what load_preset
// receives.
const int k_preset_codes[] = {0, 2, 4, 3, 5, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

QString file_filter()
{
    return QStringLiteral("TXT Files (*.txt);;All Files (*.*)");
}

} // namespace

ui_dialog_custom_constellation_t::ui_dialog_custom_constellation_t(dsq::cfg_custom_iq_t* cfg_, QWidget* parent)
    : ui_dialog_base_t(tr("Custom Constellation Window"), parent), cfg(cfg_)
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    init_preset_box();
    init_table();
    init_tool_bar();
    init_chart();
    name_edit = new ui_line_edit_t(this);
    show_symbol_box = new ui_check_box_t(tr("Show Symbol"), this);
    ok_button = new ui_push_button_t(tr("OK"), this);
    cancel_button = new ui_push_button_t(tr("Cancel"), this);
    for (ui_push_button_t* button : {ok_button, cancel_button}) {
        button->setAutoDefault(false);
        button->setFixedWidth(80);
    }
    init_layout();
    init_connections();
    // Loading comes after the layout and connections, since set_points writes the name edit, the
    // check box, the table and the chart.
    load_from_engine();
    table_view->setFocusPolicy(Qt::StrongFocus);
    table_view->setFocus();
    resize(920, 480);
}

void ui_dialog_custom_constellation_t::init_preset_box()
{
    preset_box = new ui_combo_box_t(this);
    preset_box->setMinimumWidth(160);
    for (int code : k_preset_codes)
        preset_box->addItem(QStringLiteral("Preset_") +
                                QString::fromStdString(plib_func_t::get_modulation_type_name(code)),
                            code);
}

void ui_dialog_custom_constellation_t::init_table()
{
    table_view = new ui_table_view_t(this);
    QHeaderView* vertical = table_view->verticalHeader();
    vertical->setMinimumWidth(40);
    vertical->setHighlightSections(false);
    vertical->setDefaultSectionSize(24);
    vertical->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView* horizontal = table_view->horizontalHeader();
    horizontal->setDefaultAlignment(Qt::AlignCenter);
    horizontal->setHighlightSections(false);
    horizontal->setFixedHeight(24);
    horizontal->setMinimumSectionSize(68);
    horizontal->setSectionResizeMode(QHeaderView::Stretch);
    table_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Starts with no rows; update_table sets the row count from points.
    model = new QStandardItemModel(0, 5, this);
    const QStringList headers = {QStringLiteral("I"), QStringLiteral("Q"), QStringLiteral("Mag"),
                                 QStringLiteral("Phase"), QStringLiteral("Symbol")};
    for (int column = 0; column < headers.size(); ++column) {
        // Each column gets its own delegate, connected by create_table_delegate. The column order
        // here matches the delegate's magnitude, phase and symbol columns 2, 3 and 4.
        table_view->setItemDelegateForColumn(column, create_table_delegate());
        model->setHeaderData(column, Qt::Horizontal, headers[column], Qt::EditRole);
    }
    table_view->setModel(model);
}

void ui_dialog_custom_constellation_t::init_tool_bar()
{
    tool_bar = new QToolBar(tr("Tools"), this);
    tool_bar->setObjectName(QStringLiteral("CustomConstellationToolBar"));
    tool_bar->setFixedHeight(24);
    tool_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tool_bar->addAction(tr("Insert"), this, [this] { insert_point(); });
    delete_action = tool_bar->addAction(tr("Delete"), this, [this] { delete_point(); });
    // The currentRowChanged handler enables it once the table has a current row.
    delete_action->setEnabled(false);
    tool_bar->addAction(tr("Recall"), this, [this] { recall_points(); });
    tool_bar->addAction(tr("Save"), this, [this] { save_points(); });
    tool_bar->addAction(tr("Normalize"), this, [this] { normalize_points(); });
}

void ui_dialog_custom_constellation_t::init_chart()
{
    chart = new ui_constellation_chart_t(this);
    chart->set_square_view(false);
    chart->set_tick_step(0.3);
    ui_constellation_scatter_t* scatter = chart->get_scatter();
    scatter->set_attribute(QStringLiteral("brush_color"), QColor(QStringLiteral("#71db71")));
    scatter->set_attribute(QStringLiteral("brush_color::selected"), QColor(QStringLiteral("#FFD700")));
    scatter->set_attribute(QStringLiteral("brush_color::hovered"), QColor(255, 255, 255, 50));
    scatter->set_attribute(QStringLiteral("point_radii"), 5);
    scatter->set_attribute(QStringLiteral("text_size"), 13);
}

void ui_dialog_custom_constellation_t::init_layout()
{
    auto* left_top = new QHBoxLayout;
    left_top->setSpacing(4);
    left_top->addWidget(preset_box);
    left_top->addWidget(tool_bar);
    auto* left = new QVBoxLayout;
    left->addLayout(left_top);
    left->addWidget(table_view);
    auto* right_top = new QHBoxLayout;
    right_top->setSpacing(4);
    right_top->addSpacing(44);
    right_top->addWidget(new ui_label_t(tr("Name:"), this));
    right_top->addWidget(name_edit);
    right_top->addSpacing(12);
    right_top->addWidget(show_symbol_box);
    right_top->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(right_top);
    right->addWidget(chart);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    auto* outer = new QVBoxLayout;
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    outer->addLayout(columns);
    outer->addLayout(buttons);
    set_dialog_layout(outer);
}

void ui_dialog_custom_constellation_t::init_connections()
{
    // A chart pick selects the table row, whose currentRowChanged then sets the same index back on
    // the scatter; a negative index clears the table selection.
    connect(chart->get_scatter(), &ui_constellation_scatter_t::sig_point_selected, this, [this](int index) {
        if (index < 0)
            table_view->clearSelection();
        else
            table_view->selectRow(index);
    });
    connect(table_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                delete_action->setEnabled(current.isValid());
                // An invalid current index clears the chart's selection with -1.
                chart->get_scatter()->set_selected_index(current.isValid() ? current.row() : -1);
            });
    connect(show_symbol_box, &QAbstractButton::clicked, chart, &ui_constellation_chart_t::set_show_symbol);
    connect(preset_box, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { load_preset(preset_box->currentData().toInt()); });
    connect(ok_button, &QAbstractButton::clicked, this, &ui_dialog_custom_constellation_t::_on_ok_clicked);
    connect(cancel_button, &QAbstractButton::clicked, this, &QDialog::reject);
}

ui_custom_table_delegate_t* ui_dialog_custom_constellation_t::create_table_delegate()
{
    auto* delegate = new ui_custom_table_delegate_t(this);
    connect(delegate, &ui_custom_table_delegate_t::sig_data_modified, this,
            &ui_dialog_custom_constellation_t::_on_table_item_modified);
    return delegate;
}

void ui_dialog_custom_constellation_t::load_from_engine()
{
    // The engine is read only here; later changes stay in the dialog until OK.
    const dsq::custom_iq_t* engine = cfg->get_engine();
    // The labels and the box follow the point count here too, so they agree from the start.
    if (engine->has_custom_constellation())
        set_points_from_map(engine->get_custom_constellation(),
                            QString::fromStdString(engine->get_custom_constellation_name()), true);
    else
        load_preset(0);
}

void ui_dialog_custom_constellation_t::load_preset(int code)
{
    // The list code is converted to the generator's constellation type, while the name is taken
    // from the list code itself.
    const dsq::uint32 type = plib_func_t::transfer_constellation_type(dsq::uint32(code));
    set_points_from_map(dsq::common_lib::generate_default_constellation_map(type, false),
                        QString::fromStdString(plib_func_t::get_modulation_type_name(code)), true);
}

void ui_dialog_custom_constellation_t::set_points(const custom_constellation_points_t& list, const QString& name,
                                                  bool set_display)
{
    points = list;
    // Tiny values are snapped before display, so the table and chart show the snapped points.
    snap_small_values(points);
    update_table();
    name_edit->set_display_text(name, true);
    // With set_display false, as in normalize, the Show Symbol choice is kept. Otherwise labels
    // turn on only below k_label_limit: 16 points show them, 256 do not.
    if (set_display)
        set_symbol_display(points.size() < k_label_limit);
    update_chart();
}

void ui_dialog_custom_constellation_t::set_points_from_map(const dsq::lib_constellation_map_t& map,
                                                           const QString& name, bool set_display)
{
    set_points(map_to_points(map), name, set_display);
}

void ui_dialog_custom_constellation_t::set_symbol_display(bool on)
{
    chart->set_show_symbol(on);
    show_symbol_box->setChecked(on);
}

void ui_dialog_custom_constellation_t::update_table()
{
    // Existing items are reused. Rows beyond the new count are removed, and missing items are
    // created centred below.
    model->setRowCount(int(points.size()));
    for (int row = 0; row < int(points.size()); ++row) {
        const custom_constellation_point_t& p = points[std::size_t(row)];
        // Values use six significant digits. Phase is shown in degrees (pi/4 gives "45") and the
        // symbol in upper-case hex (10 gives "A"), which the symbol editor parses back in base 16.
        const QString texts[] = {QString::number(p.i, 'g', 6), QString::number(p.q, 'g', 6),
                                 QString::number(p.mag, 'g', 6), QString::number(p.phase * 180 / k_pi, 'g', 6),
                                 QString::number(p.symbol, 16).toUpper()};
        for (int column = 0; column < 5; ++column) {
            QStandardItem* item = model->item(row, column);
            if (!item) {
                item = new QStandardItem;
                item->setTextAlignment(Qt::AlignCenter);
                model->setItem(row, column, item);
            }
            item->setText(texts[column]);
        }
    }
    // Columns are sized to their text, then set back to stretch so they fill the view.
    table_view->resizeColumnsToContents();
    table_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void ui_dialog_custom_constellation_t::update_chart()
{
    QVector<double> x;
    QVector<double> y;
    std::vector<unsigned int> symbols;
    for (const custom_constellation_point_t& p : points) {
        x.push_back(p.i);
        y.push_back(p.q);
        symbols.push_back(p.symbol);
    }
    chart->set_constellation_data(x, y, symbols);
    chart->get_constellation_view_box()->set_x_auto_range(true);
}

void ui_dialog_custom_constellation_t::_on_table_item_modified(int row, int column, const QVariant& data)
{
    // A row out of range changes nothing, but the table and chart are still rebuilt, which
    // restores the cell's text from points.
    if (row >= 0 && row < int(points.size())) {
        custom_constellation_point_t& p = points[std::size_t(row)];
        switch (column) {
        case 0: p.i = data.toDouble(); p.update_polar(); break;
        case 1: p.q = data.toDouble(); p.update_polar(); break;
        case 2: p.mag = data.toDouble(); p.update_cartesian(); break;
        // The table shows degrees and points hold radians: 90 becomes pi/2.
        case 3: p.phase = data.toDouble() * k_pi / 180; p.update_cartesian(); break;
        case 4: p.symbol = data.toUInt(); break;
        default: break;
        }
    }
    // The rebuild replaces the typed text with the stored value, limited and rounded to six
    // significant digits.
    update_table();
    update_chart();
}

void ui_dialog_custom_constellation_t::insert_point()
{
    const QModelIndex current = table_view->currentIndex();
    // The new point goes before the current row, or first when no row is current.
    const int row = current.isValid() ? current.row() : 0;
    custom_constellation_point_t p;
    // The new point sits at the origin with the first unused symbol: 2 when 0, 1 and 3 are taken.
    p.symbol = free_symbol(points);
    points.insert(points.begin() + row, p);
    update_table();
    update_chart();
}

void ui_dialog_custom_constellation_t::delete_point()
{
    const QModelIndex current = table_view->currentIndex();
    if (!current.isValid() || current.row() >= int(points.size()))
        return;
    points.erase(points.begin() + current.row());
    update_table();
    update_chart();
}

void ui_dialog_custom_constellation_t::normalize_points()
{
    dsq::lib_constellation_map_t map = points_to_map(points);
    dsq::common_lib::lib_constellation_base_t::normalize(map);
    // Keeps the typed name and the current Show Symbol setting.
    set_points_from_map(map, name_edit->text(), false);
}

void ui_dialog_custom_constellation_t::save_points()
{
    const QString file = get_save_file_name(this, tr("Save Custom Constellation"), QString(), file_filter());
    // An empty path means the dialog was cancelled, so nothing is written.
    if (file.isEmpty())
        return;
    write_text_file(file, points_to_text(points));
}

void ui_dialog_custom_constellation_t::recall_points()
{
    const QString file =
        get_open_file_name(find_main_window(), tr("Recall Custom Constellation"), QString(), file_filter());
    if (file.isEmpty())
        return;
    QByteArray bytes;
    const QString name = QFileInfo(file).fileName();
    custom_constellation_recall_t recalled;
    // Any failed read, capped at k_max_file_bytes (1048576 bytes), is reported as too_large.
    if (!read_capped_file(file, k_max_file_bytes, bytes))
        recalled.kind = custom_constellation_recall_t::kind_t::too_large;
    else
        recalled = text_to_points(QString::fromUtf8(bytes));
    switch (recalled.kind) {
    case custom_constellation_recall_t::kind_t::ok:
        // A recall keeps the current name rather than the file name, and sets the label display by
        // point count.
        set_points(recalled.points, name_edit->text(), true);
        break;
    case custom_constellation_recall_t::kind_t::bad_line:
        show_recall_error(name, recalled.line, recalled.error);
        break;
    case custom_constellation_recall_t::kind_t::too_large:
        show_message_box(nullptr, QMessageBox::Critical, tr("Error"),
                         tr("Recall file '%1' cannot be read.").arg(name));
        break;
    case custom_constellation_recall_t::kind_t::no_points:
        show_message_box(nullptr, QMessageBox::Critical, tr("Error"),
                         tr("Recall file '%1' holds no points.").arg(name));
        break;
    }
}

void ui_dialog_custom_constellation_t::show_recall_error(const QString& file_name, int line, const QString& text)
{
    show_message_box(nullptr, QMessageBox::Critical, tr("Error"),
                     tr("Recall file '%1' error in line %2.\n(%3)").arg(file_name).arg(line).arg(text));
}

void ui_dialog_custom_constellation_t::_on_ok_clicked()
{
    const QString error = validate_points(points);
    if (!error.isEmpty()) {
        // The dialog stays open with its points, so they can be corrected.
        show_message_box(nullptr, QMessageBox::Critical, tr("Warning"), error);
        return;
    }
    dsq::custom_iq_t* engine = cfg->get_engine();
    // The data is written before the name, and accept runs only after both.
    engine->set_custom_constellation_data(points_to_map(points));
    engine->set_custom_constellation_name(name_edit->text().toStdString());
    accept();
}
