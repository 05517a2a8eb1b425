// The one reading of a symbolic link's text.
#pragma once

#include <cstddef>

#include "path_buffer.hpp"

namespace orvane {

// Whether an interrupted readlink is made again or reported as EINTR.
enum class Interrupted { repeat, reported };

struct LinkText {
    int err;             // 0, or the errno
    std::size_t length;  // the bytes read; text.size() when the text filled the buffer
};

// Reads the text of the link name (relative to dirfd) into text, and ends it
// with a zero byte: behind the bytes read, and in the buffer's last byte in
// every case. A text that fills the buffer may be longer than it, and is
// ENAMETOOLONG: its first text.size() - 1 bytes are then in text, and length
// is text.size(), for a caller that takes the cut text.
LinkText read_link_at(int dirfd, const char *name, PathBuffer &text,
                      Interrupted interrupted = Interrupted::repeat) noexcept;

// True when the read failed only for a text that filled the buffer, which
// then holds its first text.size() - 1 bytes.
inline bool filled_buffer(const LinkText &read, const PathBuffer &text) noexcept {
    return read.err != 0 && read.length == text.size();
}

}  // namespace orvane
