// The process's mount table as the kernel writes it (/proc/self/mounts), read
// whole; the exported mount list reads /etc/mtab by getmntent instead.
#pragma once

#include <cstddef>

#include "heap.hpp"

namespace orvane {

// The whole of a file the kernel generates, whose size is not known before it is read.
struct WholeFile {
    HeapBytes bytes;
    std::size_t size = 0;
};

// Reads the table into file: 0, or the errno (ENOMEM where no memory can be had).
int read_mount_table(WholeFile &file) noexcept;

}  // namespace orvane
