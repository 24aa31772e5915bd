/*
 * Edits the multi-carrier offsets as a table of carriers on top of the shared table dialog; each
 * carrier is a frequency in hertz and an amplitude in dB. Carriers are loaded from the baseband
 * configuration at construction and edited in a local list. They are written back as two parallel
 * vectors, frequencies and powers, when the dialog writes to the configuration.
 */
#include "ui_ofdm_multi_carrier_offset_dialog.h"

#include "ui_carrier_offset_table_item_delegate.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "gui/widgets/number_format.h"

ui_ofdm_multi_carrier_offset_dialog_t::ui_ofdm_multi_carrier_offset_dialog_t(cfg_t* cfg_, QWidget* parent)
    : ui_ofdm_table_dialog_t(tr("Multi-Carrier Offset Window"), cfg_,
                             {QStringLiteral("Carrier Index"), QStringLiteral("Frequency"),
                              QStringLiteral("Amplitude (dB)")},
                             true, [](QObject* owner) { return new ui_carrier_offset_table_item_delegate_t(owner); },
                             parent)
{
    set_grow_tool(add_tool(tr("Add"), [this] {
        // Add does nothing once k_max_carriers rows exist.
        if (row_count() >= k_max_carriers)
            return;
        carriers_.emplace_back(0.0, 0.0);
        show_appended_row();
    }));
    set_remove_tool(add_tool(tr("Remove"), [this] { remove_current_row(); }));
    add_tool(tr("Clear"), [this] {
        // Clear leaves one zero carrier rather than an empty table, and selects it.
        carriers_ = {{0.0, 0.0}};
        update_table();
        set_current_cell(0, 0);
    });
    const auto& frequencies = cfg->baseband.get_multicarrier_frequency_offsets();
    const auto& powers = cfg->baseband.get_multicarrier_power_offsets();
    const int count = cfg->baseband.get_multicarrier_count();
    // This reads the stored number of carriers, but never more than there are frequencies. A
    // missing power becomes 0 dB.
    for (int i = 0; i < count && std::size_t(i) < frequencies.size(); ++i)
        carriers_.emplace_back(frequencies[std::size_t(i)], std::size_t(i) < powers.size() ? powers[std::size_t(i)] : 0.0);
    build_layout();
    resize(600, 300);
    update_table();
}

QString ui_ofdm_multi_carrier_offset_dialog_t::frequency_text(double hertz)
{
    QList<double> thresholds = {1, 1e3, 1e6, 1e9};
    QList<int> keys = {8, 9, 10, 11};
    // The key is chosen by comparing the value with the thresholds 1, 1e3, 1e6 and 1e9. The value
    // is scaled by that key's factor and followed by its prefix name and Hz.
    const int key = get_si_prefix_key(hertz, thresholds, keys);
    return QString::number(hertz * si_prefix_scale(key), 'g', 6) + QLatin1Char(' ') + si_prefix_names().value(key) +
           QStringLiteral("Hz");
}

QString ui_ofdm_multi_carrier_offset_dialog_t::cell_text(int row, int column) const
{
    const auto& carrier = carriers_[std::size_t(row)];
    switch (column) {
    case 0:
        // Carrier numbers are shown from 1 and come from the row, so removing a row renumbers the
        // carriers after it.
        return QString::number(row + 1);
    case 1:
        return frequency_text(carrier.first);
    default:
        return QString::number(carrier.second, 'g', 6);
    }
}

QVariant ui_ofdm_multi_carrier_offset_dialog_t::cell_value(int row, int column) const
{
    const auto& carrier = carriers_[std::size_t(row)];
    if (column == 1)
        return carrier.first;
    if (column == 2)
        return carrier.second;
    return QVariant();
}

void ui_ofdm_multi_carrier_offset_dialog_t::store_cell(int row, int column, const QVariant& data)
{
    auto& carrier = carriers_[std::size_t(row)];
    if (column == 1)
        carrier.first = data.toDouble();
    else if (column == 2)
        carrier.second = data.toDouble();
}

void ui_ofdm_multi_carrier_offset_dialog_t::write_to_cfg()
{
    std::vector<double> frequencies;
    std::vector<double> powers;
    for (const auto& carrier : carriers_) {
        frequencies.push_back(carrier.first);
        powers.push_back(carrier.second);
    }
    cfg->baseband.set_multicarrier_frequency_offsets(frequencies);
    cfg->baseband.set_multicarrier_power_offsets(powers);
}
