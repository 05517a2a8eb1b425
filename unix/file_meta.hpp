// The permission facts a file keeps beside its mode: extended attributes
// (through the l*xattr calls, so a final symbolic link is never followed) and
// the inode flags (FS_IOC_GETFLAGS and FS_IOC_SETFLAGS on a descriptor opened
// without following a link). Each function returns 0 or the errno and raises
// nothing; POSIX ACLs and file capabilities are attributes of their own names.
#pragma once

#include <cstddef>

namespace orvane {

// The largest attribute value and the largest name list Linux hands back.
inline constexpr std::size_t ATTRIBUTE_BYTES_MAX = 65536;

// What a read that fills a buffer reports: the errno (0 for success) and the
// number of bytes it wrote.
struct FilledBytes {
    int err;
    std::size_t size;
};

// Each path is relative to the directory descriptor dirfd (AT_FDCWD: to the
// working directory, and then an absolute path as it is).

// The attribute names of path, each ended by a zero byte.
FilledBytes list_attributes(int dirfd, const char *path, char *into, std::size_t capacity) noexcept;
FilledBytes read_attribute(int dirfd, const char *path, const char *name, char *into,
                           std::size_t capacity) noexcept;
// flags: 0, XATTR_CREATE or XATTR_REPLACE.
int write_attribute(int dirfd, const char *path, const char *name, const char *value,
                    std::size_t size, int flags) noexcept;
int remove_attribute(int dirfd, const char *path, const char *name) noexcept;

// The inode flags of a regular file or a directory; EOPNOTSUPP for a symbolic
// link, a device, a FIFO or a socket, which are never opened.
int read_inode_flags(int dirfd, const char *path, unsigned &flags) noexcept;
int write_inode_flags(int dirfd, const char *path, unsigned flags) noexcept;

}  // namespace orvane
