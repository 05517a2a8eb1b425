// Writing a file's mode through a descriptor that holds the file (opened with
// O_PATH), never by path: the mode reaches the file the descriptor holds even
// when its path now names another file or a link.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>

namespace orvane {

enum class ModeWay {
    path,        // fchmodat2 on the path, not following a final link
    descriptor,  // fchmodat2 on the descriptor itself
    proc,        // fchmodat2 missing or filtered out: chmod of /proc/self/fd/N
};

struct ModeWrite {
    int rc;       // 0, or -1 with errno set
    ModeWay way;  // the way the last call took
};

// Sets the mode of the file fd holds; fd must not hold a link.
ModeWrite write_mode_of(int fd, mode_t mode) noexcept;

// The errno of a write: 0 for one that succeeded. A write by the /proc way
// fails with ENOENT where /proc is not there: that is the kernel's missing
// fchmodat2 showing (ENOSYS), not a missing file.
inline int mode_errno(const ModeWrite &write) noexcept {
    if (write.rc == 0) return 0;
    const int err = errno != 0 ? errno : EIO;
    return write.way == ModeWay::proc && err == ENOENT ? ENOSYS : err;
}

// Sets the mode of the file path names, never through a final link, in one
// call: fchmodat2 with AT_SYMLINK_NOFOLLOW, which answers EOPNOTSUPP for a
// link. Where the kernel lacks it (or a filter refuses it), the file is held
// (O_PATH | O_NOFOLLOW), its status read, and write_mode_of sets its mode; a
// link held so fails with EOPNOTSUPP too.
// name is taken relative to dirfd (AT_FDCWD for the working directory), as
// the *at calls take it; flags may hold AT_EMPTY_PATH, with an empty name for
// the file dirfd holds.
ModeWrite write_mode_at(int dirfd, const char *name, mode_t mode, int flags = 0) noexcept;
inline ModeWrite write_mode_at(const char *path, mode_t mode) noexcept {
    return write_mode_at(AT_FDCWD, path, mode);
}

}  // namespace orvane
