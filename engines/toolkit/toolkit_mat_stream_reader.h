#pragma once
// Reading of a compressed top-level MAT element straight from its stream: the zlib stream is
// inflated in small chunks and each chunk of values is converted into the record's arrays as it
// arrives, so neither the compressed nor the inflated element is ever held whole. Only the plain
// shape of a dense numeric array is taken; anything else is left to the general reader.
#include "toolkit_mat_reader.h"

#include <cstdint>
#include <istream>

namespace dsq {

// Reads the compressed element data of `size` bytes at the stream position into record. True when
// it is a dense numeric array (real, or complex with parts of equal non-zero length) whose stream
// inflates to exactly the bytes its inner tag declares (at most max_bytes); `in` then stands after
// the size bytes and `complete` tells whether the stream held them all. False, with nothing
// reported and the stream position anywhere, when the element must be read the general way.
bool toolkit_mat_stream_read_compressed(std::istream& in, std::uint64_t size, std::uint64_t max_bytes,
                                        toolkit_mat_variable_t& record, bool& complete);

} // namespace dsq
