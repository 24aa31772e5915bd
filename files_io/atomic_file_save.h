#pragma once
// Saving a whole file so that a failure never costs the earlier one: the bytes go to a temporary
// file beside the target, every write, the sync and the close are checked, and only then is the
// temporary file renamed over the target. Every writer of user files goes through here.
#include <cstddef>
#include <functional>
#include <string>

namespace dsq {

struct file_save_error_t {
    // True once the temporary file existed: false means nothing could be written at all.
    bool opened = false;
    // Why the save failed, in the system's words ("No space left on device", ...).
    std::string reason;
};

// Replaces path with exactly size bytes. On false the target is as it was, no temporary file is
// left and error says why. An existing target that is not a regular file (a device, a pipe, a
// folder) is refused before anything is written; a symbolic link is followed and stays a link.
// The mode of an existing target is kept.
bool save_file_atomically(const std::string& path, const void* bytes, std::size_t size, file_save_error_t& error);

// Takes the next piece of the file; false when it could not be written (the save stops).
using file_piece_writer_t = std::function<bool(const void* bytes, std::size_t size)>;
// Makes the file's content and hands it to the writer piece by piece, so that no copy of the
// whole file is needed; false when a piece was refused or the content could not be made (the
// reason is then "Cannot allocate memory"). It must not throw.
using file_content_maker_t = std::function<bool(const file_piece_writer_t& write)>;

// The same save with the content written as it is made.
bool save_file_atomically(const std::string& path, const file_content_maker_t& make, file_save_error_t& error);

} // namespace dsq
