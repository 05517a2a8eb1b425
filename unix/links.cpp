// Reading a symbolic link's text: readlink of a path, readlinkat of a name
// beneath a directory descriptor.
#include "links.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "retry.hpp"

namespace orvane {

LinkText read_link_at(int dirfd, const char *name, PathBuffer &text,
                      Interrupted interrupted) noexcept {
    const auto read = [&] {
        if (dirfd == AT_FDCWD) return ::readlink(name, text.data(), text.size());
        return ::readlinkat(dirfd, name, text.data(), text.size());
    };
    const ssize_t count = interrupted == Interrupted::repeat ? retry_eintr(read) : read();
    text.back() = '\0';
    if (count < 0) return {errno != 0 ? errno : EIO, 0};
    const auto length = static_cast<std::size_t>(count);
    if (length >= text.size()) return {ENAMETOOLONG, text.size()};
    text[length] = '\0';
    return {0, length};
}

}  // namespace orvane
