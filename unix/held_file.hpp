// What GNU's ln and stat need beyond one lstat, each resolving a name once and
// acting on the descriptor that resolution gave: a hard link to the file held
// (the link itself, or with follow what a final link leads to), the status of
// a held file or of an open descriptor, the file system facts of a held file,
// and a rename. Each returns 0 or the errno.
#pragma once

#include <cstdint>

#include "descriptor.hpp"
#include "kernel_stat.hpp"

namespace orvane {

// A new name link for the file target reaches (follow: what a final link
// leads to, else the link itself), made from the one descriptor of that
// resolution; status is then the file linked. EPERM for a directory.
int make_hard_link(const char *target, const char *link, bool follow, FileStatus &status) noexcept;

// The status of the open descriptor fd.
int status_of_descriptor(int fd, FileStatus &status) noexcept;

// The file system facts that statfs gives, as GNU's stat -f shows them.
struct FileSystemFacts {
    std::int64_t type;
    std::int64_t block_size;     // f_bsize: the preferred transfer size
    std::int64_t fragment_size;  // f_frsize: the unit of the block counts
    std::uint64_t blocks;
    std::uint64_t free;
    std::uint64_t available;
    std::uint64_t files;
    std::uint64_t free_files;
    std::uint64_t id;  // f_fsid, its two words as stat prints them
    std::int64_t name_length;
    std::int64_t flags;
};

// The facts of the file system holding the file path reaches (statfs follows
// a final link, as GNU's stat -f does): one open, one fstatfs of it.
int file_system_facts(const char *path, FileSystemFacts &facts) noexcept;

// The birth time of the entry name from dirfd (flags: AT_SYMLINK_NOFOLLOW,
// or AT_EMPTY_PATH with an empty name for dirfd's own file), by statx;
// known is false where the kernel or the file system gives none (ENOSYS from
// a kernel without statx is no failure: the time is just not known).
// The same call gives the preferred I/O size (stx_blksize, 0 where unknown).
struct BirthTime {
    std::int64_t seconds;
    std::int32_t nanoseconds;
    bool known;
    std::uint32_t io_block;
};
int birth_time_at(int dirfd, const char *name, int flags, BirthTime &birth) noexcept;

// from renamed to to, replacing what stands at to (not a directory over a file).
int rename_entry(const char *from, const char *to) noexcept;

}  // namespace orvane
