// Feeds arbitrary text to the ASCII reader. The first byte picks the options: bit 0 hexadecimal,
// bit 1 byte swap, bit 2 unsigned words, bits 3-4 the column count (0 to 3), bits 5-7 a value cap.
#include "toolkit_ascii_reader.h"
#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    brimvale_fuzz::silence_reader_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t options = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int columns_wanted = (options >> 3) & 3;
    const std::uint64_t max_values = (options >> 5) == 0 ? UINT64_MAX : std::uint64_t(options >> 5) * 16;
    dsq::toolkit_ascii_columns_t columns(2);
    if (options & 1)
        dsq::toolkit_ascii_reader_parse_hex(text, columns, columns_wanted, options & 2, options & 4, max_values);
    else
        dsq::toolkit_ascii_reader_parse_decimal(text, columns, columns_wanted, max_values);
    dsq::toolkit_ascii_reader_count_text_lines(text);
    return 0;
}
