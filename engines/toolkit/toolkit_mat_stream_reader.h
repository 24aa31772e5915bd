#pragma once
// Reading of a top-level MAT element straight from its stream: an uncompressed element is read, and
// a compressed one inflated, in small chunks, and each chunk of values is converted into the
// record's arrays as it arrives, so the element's bytes are never held whole. Only the plain
// shape of a dense numeric array is taken; anything else is left to the general reader. A stop
// request of the thread is looked at between the chunks: the reading then gives up (false).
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

// Reads the uncompressed array element data of `size` bytes (all in the stream) at the stream
// position into record. True when it is a dense numeric array as above; `in` then stands after the
// size bytes. False, with nothing reported and the stream position anywhere, when the element must
// be read the general way.
bool toolkit_mat_stream_read_array(std::istream& in, std::uint64_t size, toolkit_mat_variable_t& record);

} // namespace dsq
