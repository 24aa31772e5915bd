/*
 * Shows one table row per entry of the engine's FSK deviation map: the symbol in hex, its
 * deviation in kHz and its deviation in percent. update_table rebuilds the rows from the engine of
 * the current cfg. The constructor and set_cfg connect update_table to the engine's table-data
 * signal so the table follows engine changes, and set_cfg also refreshes at once. The table has no
 * layout, so resizeEvent stretches it over the whole frame.
 */
#include "ui_mfsk_info_view.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_table_view.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>

ui_mfsk_info_view_t::ui_mfsk_info_view_t(dsq::cfg_custom_iq_t* cfg_, QWidget* parent) : QFrame(parent), cfg(cfg_)
{
    table = new ui_table_view_t(this);
    table->setObjectName(QStringLiteral("MFSK"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::ClickFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(24);
    QHeaderView* horizontal = table->horizontalHeader();
    horizontal->setDefaultAlignment(Qt::AlignCenter);
    horizontal->setHighlightSections(false);
    horizontal->setFixedHeight(24);
    model = new QStandardItemModel(0, 3, this);
    model->setHorizontalHeaderLabels({tr("Symbol"), tr("Freq Dev(kHz)"), tr("Freq Dev(%)")});
    table->setModel(model);
    connect(cfg->get_engine(), &dsq::custom_iq_t::sig_update_fsk_dev_table_data, this,
            &ui_mfsk_info_view_t::update_table, Qt::UniqueConnection);
}

void ui_mfsk_info_view_t::set_cfg(dsq::cfg_custom_iq_t* cfg_)
{
    cfg = cfg_;
    connect(cfg->get_engine(), &dsq::custom_iq_t::sig_update_fsk_dev_table_data, this,
            &ui_mfsk_info_view_t::update_table, Qt::UniqueConnection);
    update_table();
}

void ui_mfsk_info_view_t::update_table()
{
    const dsq::custom_iq_t* engine = cfg->get_engine();
    const dsq::lib_constellation_map_t& map = engine->get_fsk_deviation_map();
    const double deviation = engine->get_fsk_deviation();
    // Rows are numbered 0..size-1 and each is looked up by that key, and a key missing from the
    // map shows as 0. Example: with 4 entries, r = 0.5 and deviation 100000, row 2 reads "2", "50"
    // and "50".
    const int n = int(map.size());
    model->setRowCount(n);
    for (int row = 0; row < n; ++row) {
        const auto found = map.find(dsq::uint32(row));
        const double r = found == map.end() ? 0.0 : found->second.real();
        const QString texts[] = {QString::number(row, 16).toUpper(), QString::number(r * deviation / 1000, 'g', 6),
                                 QString::number(100 * r, 'g', 6)};
        for (int column = 0; column < 3; ++column) {
            QStandardItem* item = model->item(row, column);
            // Items are reused across refreshes, and only rows that setRowCount just added get
            // new, centred items.
            if (!item) {
                item = new QStandardItem;
                item->setTextAlignment(Qt::AlignCenter);
                model->setItem(row, column, item);
            }
            item->setText(texts[column]);
        }
    }
    table->resizeColumnsToContents();
}

void ui_mfsk_info_view_t::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    table->setGeometry(0, 0, width(), height());
}
