// The process's mount table as the kernel writes it, read whole: the lines of
// /proc/self/mountinfo, or where that cannot be opened the entries of
// /proc/self/mounts as getmntent gives them. The exported mount list reads
// /etc/mtab by getmntent instead.
#pragma once

#include <cstddef>

#include "heap.hpp"

namespace orvane {

// The whole of a file the kernel generates, whose size is not known before it is read.
struct WholeFile {
    HeapBytes bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// Which table the text holds: mountinfo's lines (ids, major:minor, root,
// mount point, options, " - ", type, source, super options), its fields
// escaped as the kernel escapes them (\040 for a space); or getmntent's
// entries, four fields each (source, mount point, type, options), each as
// getmntent gave it and ended by a NUL.
enum class MountFormat { mountinfo, mounts };

// Reads the table into file: 0, or the errno (ENOMEM where no memory can be
// had). Both tables are read through the C library's streams, as every reader
// of the mount list in the process reads them. A fallback table that yields no
// entry fails with the errno getmntent left, if it left one.
int read_mount_table(WholeFile &file, MountFormat &format) noexcept;

}  // namespace orvane
