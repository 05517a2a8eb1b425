// Resolving a path beneath a directory descriptor, never above it and through
// no symbolic link: openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, or a
// walk of held descriptors where the kernel lacks it.
#pragma once

#include <fcntl.h>

#include "descriptor.hpp"
#include "kernel_stat.hpp"

namespace orvane {

// The status of name in dirfd, never through a link, repeated while interrupted.
int status_at(int dirfd, const char *name, FileStatus &st, int flags) noexcept;

bool is_dot_or_dotdot(const char *name) noexcept;

int walk_beneath(int dirfd, char *path, int oflags) noexcept;

int open_beneath(int dirfd, char *path, int oflags) noexcept;

// Where a path names its file beneath a directory descriptor: the directory
// that holds it and its last name there, or, for a path that ends in "." or
// "..", the directory itself, held, with an empty name (AT_EMPTY_PATH).
struct Place {
    Descriptor held;  // the directory the path's parent names, when not dirfd
    int dir = -1;
    const char *name = "";
    bool whole() const noexcept { return name[0] == '\0'; }
    int empty_flag() const noexcept { return whole() ? AT_EMPTY_PATH : 0; }
};

int locate(int dirfd, char *path, Place &place) noexcept;

}  // namespace orvane
