// The permission facts a file keeps beside its mode: extended attributes
// (through the l*xattr calls, so a final symbolic link is never followed), the
// inode flags (FS_IOC_GETFLAGS and FS_IOC_SETFLAGS on a descriptor opened
// without following a link) and, for a copy of them all, the times. Each
// function returns 0 or the errno and raises nothing; POSIX ACLs and file
// capabilities are attributes of their own names.
#pragma once

#include <cstddef>

#include "beneath.hpp"
#include "kernel_times.hpp"

namespace orvane {

// The largest attribute value and the largest name list Linux hands back.
inline constexpr std::size_t ATTRIBUTE_BYTES_MAX = 65536;

// What a read that fills a buffer reports: the errno (0 for success) and the
// number of bytes it wrote.
struct FilledBytes {
    int err;
    std::size_t size;
};

// The file a request names. With dirfd AT_FDCWD, path as it is, relative to the
// working directory. With a directory descriptor, path is resolved beneath it
// (beneath.hpp's locate: never above it, the links on the way treated as links
// says, EXDEV for an escape), and the call made on the last name in the
// directory that holds it, by /proc/self/fd (a file system without /proc gives
// ENOENT); path is changed. The last name is never followed.
struct MetaPath {
    int dirfd;
    char *path;
    Links links;
};

// The attribute names, each ended by a zero byte.
FilledBytes list_attributes(const MetaPath &at, char *into, std::size_t capacity) noexcept;
FilledBytes read_attribute(const MetaPath &at, const char *name, char *into,
                           std::size_t capacity) noexcept;
// flags: 0, XATTR_CREATE or XATTR_REPLACE.
int write_attribute(const MetaPath &at, const char *name, const char *value, std::size_t size,
                    int flags) noexcept;
int remove_attribute(const MetaPath &at, const char *name) noexcept;

// The inode flags of a regular file or a directory; EOPNOTSUPP for a symbolic
// link, a device, a FIFO or a socket, which are never opened.
int read_inode_flags(const MetaPath &at, unsigned &flags) noexcept;
int write_inode_flags(const MetaPath &at, unsigned flags) noexcept;

// The 12 low mode bits of the file; EOPNOTSUPP for a symbolic link.
int write_mode(const MetaPath &at, unsigned mode) noexcept;

// The access then modification time of the file itself (UTIME_OMIT leaves one).
int write_times(const MetaPath &at, const KernelTimespec (&times)[2]) noexcept;

}  // namespace orvane
