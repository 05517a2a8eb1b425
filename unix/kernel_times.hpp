// Setting a file's times straight through the kernel, with 64-bit seconds on
// every machine.
//
// The C library's utimensat is a versioned symbol newer than the oldest
// systems served (GLIBC_2.6), and on 32-bit machines its struct timespec
// holds a 32-bit time_t, which cannot say a date after 2038 (and the 64-bit
// variant is GLIBC_2.34). The kernel's call takes its own 64-bit record:
// utimensat_time64 on 32-bit machines (Linux 5.1 and later; an older kernel
// gets the 32-bit call, for a time that fits it), utimensat on 64-bit ones.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace orvane {

// The kernel's __kernel_timespec; tv_nsec UTIME_OMIT leaves that time as it is.
struct KernelTimespec {
    std::int64_t tv_sec;
    std::int64_t tv_nsec;
};
static_assert(sizeof(KernelTimespec) == 16);

// Sets the access then modification time of path itself (not of what a final
// symbolic link names). 0, or -1 with errno set.
inline int set_link_times(const char *path, const KernelTimespec (&times)[2]) noexcept {
#if defined(SYS_utimensat_time64)
    const long done = syscall(SYS_utimensat_time64, AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW);
    if (done == 0 || errno != ENOSYS) return static_cast<int>(done);
    struct timespec narrow[2];
    for (int i = 0; i < 2; ++i) {
        narrow[i].tv_sec = static_cast<time_t>(times[i].tv_sec);
        narrow[i].tv_nsec = static_cast<long>(times[i].tv_nsec);
        if (narrow[i].tv_sec != times[i].tv_sec) {
            errno = EOVERFLOW;
            return -1;
        }
    }
    return static_cast<int>(syscall(SYS_utimensat, AT_FDCWD, path, narrow, AT_SYMLINK_NOFOLLOW));
#else
    static_assert(sizeof(struct timespec) == sizeof(KernelTimespec));
    return static_cast<int>(syscall(SYS_utimensat, AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW));
#endif
}

}  // namespace orvane
