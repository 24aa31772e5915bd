#include "arb_download.h"

#include "arb_file_writer.h"
#include "visa_instrument_manager.h"

#include "signal_lib/lib_report.h"

namespace dsq {

bool download_arb_waveform(const std::string& header, const lib_iq_data_arr_t& iq)
{
    visa_instrument_manager_t* manager = visa_instrument_manager_t::instance();
    // Held for the whole download, so a connect meanwhile cannot change where the bytes go.
    const std::shared_ptr<visa_resource_t> resource = manager->current_resource();
    if (!resource || !manager->ready_for_download(*resource, false))
        return false; // no reconnection on this path
    arb_stream_t stream;
    if (!build_arb_stream(header, iq, "IQDA ", stream)) {
        manager->record_download_error(*resource, QStringLiteral("the waveform could not be put into a message"));
        return false;
    }
    report_line("md5_value = ", stream.check_code);
    // The stream stays below 2 GiB (build_arb_stream refuses larger ones), so its size fits.
    const QByteArray message = QByteArray::fromRawData(reinterpret_cast<const char*>(stream.bytes.data()),
                                                       static_cast<int>(stream.bytes.size()));
    return manager->write_waveform_message(*resource, message);
}

} // namespace dsq
