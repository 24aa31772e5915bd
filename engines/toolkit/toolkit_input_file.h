#pragma once
// Opening an import file and learning its size before anything is read from it, so that the
// readers can refuse a file above their size cap without reading it.
#include <cstdint>
#include <fstream>
#include <string>

namespace dsq {

// Opens path for binary reading, positioned at its start; false when it cannot be opened or
// its size cannot be told.
bool toolkit_open_input_file(const std::string& path, std::ifstream& in, std::uint64_t& size);

} // namespace dsq
