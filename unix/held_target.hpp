// A file reached through a final symbolic link, held for changes: the name is
// resolved once, by an O_PATH open that follows a final link, and every
// change is then made on that descriptor. A link swapped in or out after the
// open never redirects a change: it reaches the file the one resolution found.
#pragma once

#include <sys/types.h>

#include "descriptor.hpp"
#include "kernel_stat.hpp"

namespace orvane {

// Holds the file name reaches from dirfd, a final link followed
// (O_PATH without O_NOFOLLOW), and reads its status through the descriptor (statx,
// with the birth time where known).
// 0 or the errno of the open (ENOENT for a dangling link, ELOOP for a loop).
int hold_target(int dirfd, const char *name, Descriptor &file, FactsStatus &status) noexcept;

// The mode bits of the file fd holds (a descriptor of hold_target, so never
// a link): fchmodat2 with AT_EMPTY_PATH, or /proc/self/fd where the kernel
// lacks it. 0 or the errno.
int set_held_mode(int fd, mode_t mode) noexcept;

// The owner and group of the file fd holds: fchownat(fd, "", ..., AT_EMPTY_PATH);
// -1 leaves that id. 0 or the errno.
int set_held_owner(int fd, uid_t uid, gid_t gid) noexcept;

}  // namespace orvane
