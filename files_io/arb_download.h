#pragma once
// Sending a waveform to the current instrument session as one "IQDA " message: the prefix, then
// the same scrambled header and samples a ".ARB" file holds.
#include "signal_lib/lib_types.h"

#include <string>

namespace dsq {

// Needs a live current session (the instrument answers "*IDN?"); nothing is sent, and no line
// is written, without one. Writes "md5_value = <check code>" and sends the message in one write.
// True when the whole message was written. The write waits as long as the message's size needs,
// and the current resource's information record says why a download failed (a failed "*IDN?"
// included), or nothing after a success.
bool download_arb_waveform(const std::string& header, const lib_iq_data_arr_t& iq);

} // namespace dsq
