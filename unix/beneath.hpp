// Resolving a path beneath a directory descriptor, never above it: openat2
// with RESOLVE_BENEATH, or a walk of held descriptors where the kernel lacks
// it. Symbolic links met on the way are refused (Links::never, with
// RESOLVE_NO_SYMLINKS), or followed while they stay beneath (Links::inside).
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include "descriptor.hpp"
#include "kernel_stat.hpp"

namespace orvane {

// How the symbolic links on a path are treated. never: any link is refused
// with ELOOP. inside: a link is followed when its text, resolved relative to
// the directory holding it, stays beneath the start; an absolute text, or one
// whose ".." climbs above the start, fails with EXDEV; more than
// MAX_LINKS_FOLLOWED links on one path fail with ELOOP.
enum class Links { never, inside };

inline constexpr int MAX_LINKS_FOLLOWED = 40;  // the kernel's own bound

// Why a path leads out of its start (the EXDEV of a resolution).
enum class Escape { none, absolute, dot_dot, link };

// How open_beneath opens the file a path names.
struct Beneath {
    Links links = Links::never;
    // A final link is followed too (with Links::inside; never followed otherwise).
    bool follow_final = false;
    mode_t mode = 0;  // the mode of a file O_CREAT makes
};

// The status of name in dirfd, never through a link, repeated while interrupted.
int status_at(int dirfd, const char *name, FileStatus &st, int flags) noexcept;

bool is_dot_or_dotdot(const char *name) noexcept;

// The component walk alone: what open_beneath does where openat2 is missing.
int walk_beneath(int dirfd, char *path, int oflags) noexcept;

// Opens the directory path names beneath dirfd with oflags, through no link:
// a descriptor, or -1 with errno set.
int open_beneath(int dirfd, char *path, int oflags) noexcept;

// Opens what path names beneath dirfd with oflags (O_CLOEXEC added; a final
// link opened with O_NOFOLLOW unless how follows it), the links on the way
// treated as how says: a descriptor, or -1 with errno set.
int open_beneath(int dirfd, const char *path, int oflags, const Beneath &how) noexcept;

// Why path leads out of dirfd under links, found by the component walk (every
// link followed as Links::inside would, a final one too): Escape::none when
// the walk reaches its end, or fails for another reason.
Escape find_escape(int dirfd, const char *path, Links links) noexcept;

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

// 0, or the errno; path is changed. The directory that holds the last name is
// resolved as links says (its own name, a link, followed under Links::inside);
// the last name is never followed.
int locate(int dirfd, char *path, Place &place, Links links) noexcept;

// locate with Links::never.
int locate(int dirfd, char *path, Place &place) noexcept;

}  // namespace orvane
