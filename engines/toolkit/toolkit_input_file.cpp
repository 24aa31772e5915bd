/*
 * Opens an import file at its end, so the read position gives its size, then rewinds it.
 */
#include "toolkit_input_file.h"

namespace dsq {

bool toolkit_open_input_file(const std::string& path, std::ifstream& in, std::uint64_t& size)
{
    in.open(path, std::ios::binary | std::ios::ate);
    // A failed open or position read gives -1, leaving size untouched.
    const std::streamoff end = in ? std::streamoff(in.tellg()) : -1;
    if (end < 0)
        return false;
    in.seekg(0, std::ios::beg);
    size = std::uint64_t(end);
    return bool(in);
}

} // namespace dsq
