// The one statfs of the library: the figures of the file system that holds a
// path, from one call, for the space queries of both Java APIs.
#pragma once

#include <cstdint>

namespace orvane {

struct FileSystemSpace {
    // Linux counts blocks in fragments (f_frsize); f_bsize, the preferred
    // transfer size, serves only where a file system gives no fragment size.
    std::uint64_t unit;
    std::int64_t block_size;  // f_bsize, as the kernel gives it
    std::uint64_t blocks;     // in all
    std::uint64_t free;       // free, those held back for the superuser included
    std::uint64_t available;  // free for an unprivileged process
    std::uint64_t files;      // file (inode) slots in all
    std::uint64_t free_files;

    std::uint64_t bytes(std::uint64_t count) const noexcept { return unit * count; }
};

// statfs of path, repeated while interrupted: 0, or the errno.
int file_system_space(const char *path, FileSystemSpace &space) noexcept;

}  // namespace orvane
