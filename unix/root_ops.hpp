// The operations of a root: each on a path resolved beneath a directory
// descriptor (beneath.hpp), its links treated as the root says, and made
// relative to the directory that holds the entry, never by a path again. Each
// returns 0 or the errno; the last name of a path is never followed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "beneath.hpp"
#include "kernel_stat.hpp"
#include "path_buffer.hpp"

namespace orvane {

// The status of what path names, a final link itself.
int root_status(int dirfd, char *path, Links links, FileStatus &st) noexcept;

// The facts status (statx, with the birth time where known) of what path names
// beneath dirfd, a final link itself: 0, or the errno.
int root_facts(int dirfd, char *path, Links links, FactsStatus &st) noexcept;

// fchownat with AT_SYMLINK_NOFOLLOW; -1 leaves that id.
int root_set_owner(int dirfd, char *path, Links links, uid_t uid, gid_t gid) noexcept;

// A symbolic link at path holding target's text; EEXIST for "." or "..".
int root_make_symlink(int dirfd, char *path, Links links, const char *target) noexcept;

// The text of the link path names, in text, length in length.
int root_read_link(int dirfd, char *path, Links links, PathBuffer &text,
                   std::size_t &length) noexcept;

// unlinkat, or for a directory unlinkat(AT_REMOVEDIR); EINVAL for "." or "..".
int root_remove(int dirfd, char *path, Links links) noexcept;

// mkdirat with mode (less the umask); EEXIST for "." or "..".
int root_make_directory(int dirfd, char *path, Links links, mode_t mode) noexcept;

// Renames source to target with renameat2, RENAME_NOREPLACE unless replace
// (EEXIST when target exists); where the kernel has no renameat2, the target
// is looked for first. EINVAL for "." or "..".
int root_move(int dirfd, char *source, char *target, Links links, bool replace) noexcept;

// A hard link at link to existing (a link itself, never its target): linkat
// without AT_SYMLINK_FOLLOW. EEXIST for a link named "." or "..", EPERM for
// an existing one (a directory).
int root_make_link(int dirfd, char *link, char *existing, Links links) noexcept;

// The descriptor's own calls: read and write at the file's offset, or at
// position when it is 0 or more; the offset moved; the size cut.
int fd_read(int fd, void *into, std::size_t length, std::int64_t position,
            std::size_t &got) noexcept;
int fd_write(int fd, const void *from, std::size_t length, std::int64_t position,
             std::size_t &put) noexcept;
int fd_seek(int fd, std::int64_t offset, int whence, std::int64_t &at) noexcept;
int fd_truncate(int fd, std::int64_t size) noexcept;
int fd_size(int fd, std::int64_t &size) noexcept;

}  // namespace orvane
