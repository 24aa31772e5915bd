/*
 * Owns the LE waveform generator and asks it for IQ samples, which it then returns, writes to a
 * file with the generator's ARB header, or downloads to the instrument. The change callback is
 * also kept here, so preset can build a new generator and attach the same callback to it.
 */
#include "cfg_bluetooth_le.h"

#include "files_io/arb_download.h"
#include "files_io/arb_file_writer.h"
#include "lib_report.h"

namespace dsq {

namespace {

constexpr const char* k_class = "cfg_bluetooth_le_t";

} // namespace

cfg_bluetooth_le_t::cfg_bluetooth_le_t() : generator_(std::make_unique<bluetooth_le_waveform_t>()) {}

cfg_bluetooth_le_t::~cfg_bluetooth_le_t() = default;

void cfg_bluetooth_le_t::set_callback(change_callback_t callback)
{
    generator_->set_callback(callback);
    // Kept so preset can give the same callback to a new generator; the generator receives it
    // before this move.
    callback_ = std::move(callback);
}

bool cfg_bluetooth_le_t::generate_iq_data(lib_iq_data_arr_t& iq)
{
    iq.clear();
    return generator_->get_iq_data(iq);
}

bool cfg_bluetooth_le_t::save_waveform_file(const std::string& path)
{
    lib_iq_data_arr_t iq;
    if (!generator_->get_iq_data(iq))
        return false;
    return save_arb_file(generator_->get_arb_file_header(), iq, path);
}

bool cfg_bluetooth_le_t::download_waveform_to_instrument()
{
    lib_iq_data_arr_t iq;
    if (!generator_->get_iq_data(iq))
        return false;
    const bool sent = download_arb_waveform(generator_->get_arb_file_header(), iq);
    report_line("download state = ", sent ? 1 : 0);
    return sent;
}

void cfg_bluetooth_le_t::preset()
{
    // The new generator is complete before the old one goes.
    generator_ = std::make_unique<bluetooth_le_waveform_t>();
    generator_->set_callback(callback_);
}

} // namespace dsq
