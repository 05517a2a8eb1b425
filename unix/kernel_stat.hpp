// File status straight from the kernel: the one place the library asks for a
// file's status record.
//
// The C library's status functions are versioned symbols, and a build against
// a recent glibc binds to the newest of them (lstat64 is GLIBC_2.33), which
// older systems lack. The system calls themselves have been there all along:
// newfstatat and fstat, reached through syscall(2), which every C library
// exports. On x86_64 and aarch64 the record those calls fill is the C
// library's struct stat, byte for byte (checked below); elsewhere the C
// library's own functions are used.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

namespace orvane {

using FileStatus = struct stat;

#if defined(__x86_64__) || defined(__aarch64__)

// The kernel's layout of its struct stat on these machines.
#if defined(__x86_64__)
static_assert(sizeof(FileStatus) == 144);
static_assert(offsetof(FileStatus, st_nlink) == 16 && offsetof(FileStatus, st_mode) == 24);
static_assert(offsetof(FileStatus, st_uid) == 28 && offsetof(FileStatus, st_gid) == 32);
#else
static_assert(sizeof(FileStatus) == 128);
static_assert(offsetof(FileStatus, st_mode) == 16 && offsetof(FileStatus, st_nlink) == 20);
static_assert(offsetof(FileStatus, st_uid) == 24 && offsetof(FileStatus, st_gid) == 28);
#endif
static_assert(offsetof(FileStatus, st_ino) == 8 && offsetof(FileStatus, st_size) == 48);
static_assert(offsetof(FileStatus, st_blocks) == 64 && offsetof(FileStatus, st_mtim) == 88);

// The status of path itself, not of what a final symbolic link names.
// 0, or -1 with errno set.
inline int link_status(const char *path, FileStatus &status) noexcept {
    return static_cast<int>(syscall(SYS_newfstatat, AT_FDCWD, path, &status, AT_SYMLINK_NOFOLLOW));
}

// The status of an open descriptor (an O_PATH one included). 0, or -1 with errno set.
inline int descriptor_status(int fd, FileStatus &status) noexcept {
    return static_cast<int>(syscall(SYS_fstat, fd, &status));
}

#else

inline int link_status(const char *path, FileStatus &status) noexcept {
    return fstatat(AT_FDCWD, path, &status, AT_SYMLINK_NOFOLLOW);
}

inline int descriptor_status(int fd, FileStatus &status) noexcept { return fstat(fd, &status); }

#endif

}  // namespace orvane
