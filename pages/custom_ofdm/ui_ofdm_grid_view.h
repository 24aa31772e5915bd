#pragma once
// The common frame of the two resource grid views: a chart whose grid items share one grid
// picture, and a legend of colour swatches beside it. A view takes either the cell lists of its
// slot, which it paints into a grid, or a grid built elsewhere (on the page's worker) by move.
#include "ofdm_grid_picture.h"

#include <utility>
#include <QtCore/QVector>
#include <QtWidgets/QFrame>

#include <memory>

class QGridLayout;
class ui_ofdm_grid_item_t;
class ui_vchart_plot_widget_t;
class ui_vchart_plot_item_t;

class ui_ofdm_grid_view_t : public QFrame {
    Q_OBJECT
public:
    using cell_list_t = QVector<std::pair<double, double>>;

    explicit ui_ofdm_grid_view_t(QWidget* parent = nullptr);

    ui_vchart_plot_widget_t* get_plot_widget() const { return plot_widget_; }
    ui_vchart_plot_item_t* get_plot_item() const;
    QWidget* get_legend() const { return legend_; }
    QGridLayout* get_legend_layout() const { return legend_layout_; }
    // The grid items in drawing order (a later one lies above).
    QVector<ui_ofdm_grid_item_t*> get_grid_items() const;
    const ofdm_resource_grid_t& get_grid() const { return picture_->get_grid(); }
    // The grid shown, handed out for its storage to the job that builds the next one (GUI thread);
    // the picture stays on screen meanwhile.
    ofdm_resource_grid_t take_grid() { return picture_->take_grid(); }

    // Paints the listed (symbol, subcarrier) cells with the item's number; cells outside the grid
    // are left out.
    static void paint_cells(ofdm_resource_grid_t& grid, const cell_list_t& cells, std::uint8_t item);

protected:
    // Creates a grid item on the shared picture and adds it to the plot; the first one draws.
    ui_ofdm_grid_item_t* add_grid_item(int number, const QColor& colour);
    // Takes the grid over, refreshes the items from it, sets the tick limits and the auto ranges.
    void show_grid(ofdm_resource_grid_t grid, int fft_length, int symbol_number);
    void install_axes();
    void add_legend_row(int row, const QString& colour, const QString& text);
    void clear_legend();

private:
    std::shared_ptr<ofdm_grid_picture_t> picture_;
    ui_vchart_plot_widget_t* plot_widget_ = nullptr;
    QWidget* legend_ = nullptr;
    QGridLayout* legend_layout_ = nullptr;
};
