// Feeds arbitrary bytes to the MAT-5 reader as a whole file.
#include "toolkit_mat_reader.h"
#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    brimvale_fuzz::silence_reader_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<dsq::toolkit_mat_variable_t> records;
    dsq::toolkit_mat_reader_read_stream(in, size, records);
    return 0;
}
