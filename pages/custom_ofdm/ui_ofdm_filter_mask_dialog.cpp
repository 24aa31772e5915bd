/*
 * Edits the crest-factor-reduction filter mask as a two-column table on top of the shared table
 * dialog, which calls the row and cell overrides here. The points are copied from the
 * configuration once, at construction. They are edited in MHz and converted back to hertz only
 * when the dialog writes to the configuration.
 */
#include "ui_ofdm_filter_mask_dialog.h"

#include "ui_filter_mask_table_item_delegate.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"

namespace {

constexpr double k_hz_per_mhz = 1e6;

} // namespace

ui_ofdm_filter_mask_dialog_t::ui_ofdm_filter_mask_dialog_t(cfg_t* cfg_, QWidget* parent)
    : ui_ofdm_table_dialog_t(
          tr("Filter Mask Window"), cfg_, {QStringLiteral("Frequency (MHz)"), QStringLiteral("Amplitude (dB)")}, true,
          [](QObject* owner) { return new ui_filter_mask_table_item_delegate_t(owner); }, parent)
{
    add_tool(tr("Add"), [this] {
        points_.push_back({0.0, 0.0});
        show_appended_row();
    });
    set_remove_tool(add_tool(tr("Remove"), [this] { remove_current_row(); }));
    // The configuration holds hertz, so dividing turns 2.5e6 into 2.5 and the table shows MHz.
    points_ = cfg->baseband.get_cfr_filter_mask();
    for (auto& point : points_)
        point.frequency /= k_hz_per_mhz;
    build_layout();
    resize(450, 300);
    update_table();
}

QString ui_ofdm_filter_mask_dialog_t::cell_text(int row, int column) const
{
    const auto& point = points_[std::size_t(row)];
    // Frequencies are shown with up to ten significant digits and amplitudes with six.
    return column == 0 ? QString::number(point.frequency, 'g', 10) : QString::number(point.response, 'g', 6);
}

QVariant ui_ofdm_filter_mask_dialog_t::cell_value(int row, int column) const
{
    const auto& point = points_[std::size_t(row)];
    return column == 0 ? point.frequency : point.response;
}

void ui_ofdm_filter_mask_dialog_t::store_cell(int row, int column, const QVariant& data)
{
    auto& point = points_[std::size_t(row)];
    (column == 0 ? point.frequency : point.response) = data.toDouble();
}

void ui_ofdm_filter_mask_dialog_t::write_to_cfg()
{
    // This works on a copy so the open dialog keeps its MHz points; 2.5 becomes 2.5e6 Hz again.
    dsq::common_lib::lib_filter_mask_t mask = points_;
    for (auto& point : mask)
        point.frequency *= k_hz_per_mhz;
    cfg->baseband.set_cfr_filter_mask(mask);
}
