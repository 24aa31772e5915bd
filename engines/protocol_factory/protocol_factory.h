#pragma once
// The one place that picks a configuration class from a protocol type code: a plain switch, no
// run-time registration. The state-file reader receives it as its configuration creator:
//     record.load_state_file(dsq::create_protocol_config);
#include "files_io/cfg_protocol_base.h"

#include <memory>

namespace dsq {

// A new configuration with default parameters (no change callback installed), owned by the
// caller. Code 0 gives null silently; a code outside 0 to 9 gives null and "Unknown Protocol
// Type!" on standard error; a code whose configuration this build lacks gives null and a report.
// Running out of memory throws std::bad_alloc to the caller.
std::unique_ptr<cfg_protocol_base_t> create_protocol_config(int protocol_type);

} // namespace dsq
