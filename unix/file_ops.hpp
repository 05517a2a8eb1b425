// The Unix layer's operations on one file, under both Java APIs. Each returns
// 0 or the errno of the failed call (never -1, never 0 for a failure), makes
// an interrupted call again, and never follows a final symbolic link. A name
// is taken relative to a directory descriptor (AT_FDCWD: the working
// directory), as the *at calls take it.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include "descriptor.hpp"
#include "kernel_stat.hpp"
#include "kernel_times.hpp"

namespace orvane {

// The status of the entry name itself; flags may add AT_EMPTY_PATH, with an
// empty name for the file dirfd holds.
int lstat_at(int dirfd, const char *name, FileStatus &status, int flags = 0) noexcept;

// Opens name from dirfd with O_PATH into file, a final link held as itself
// unless follow (then what it leads to): 0, or the errno of the open.
int hold_path(int dirfd, const char *name, bool follow, Descriptor &file) noexcept;

// Holds the entry name as hold_path does (a link as itself unless follow) and
// reads its status through the descriptor. A failed open has the errno that
// the status read of the name gives.
int hold_file(int dirfd, const char *name, Descriptor &file, FileStatus &status,
              bool follow = false) noexcept;

// The mode of the entry name set to the mode bits of mode (write_mode_at):
// EOPNOTSUPP for a link, ENOSYS where the kernel has no way to do it.
int set_mode_at(int dirfd, const char *name, mode_t mode, int flags = 0) noexcept;

// The nine permission bits of the file path names set to those of
// permissions, its set-id and sticky bits kept: the file is held while its
// mode is read and written, so both are of the same file. EOPNOTSUPP for a link.
int set_permissions_of(const char *path, mode_t permissions) noexcept;

// The owning user and group of the file path names (lchown); -1 (as uid_t,
// gid_t) leaves that id as it is at the moment of the change.
int set_owner_of(const char *path, uid_t uid, gid_t gid) noexcept;

// The access then modification time of path itself.
int set_times_of(const char *path, const KernelTimespec (&times)[2]) noexcept;

// A symbolic link at link whose text is target.
int make_symlink(const char *target, const char *link) noexcept;

// Removes the entry at path (not a directory).
int remove_entry(const char *path) noexcept;

}  // namespace orvane
