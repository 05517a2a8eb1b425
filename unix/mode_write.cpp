// The mode write on a held descriptor: fchmodat2 with AT_EMPTY_PATH where the
// kernel has it (Linux 6.6 and later; the C library has no wrapper) and lets
// it through, else a chmod of the descriptor's entry in /proc/self/fd, which
// names the held file itself. Every call is retried on EINTR.
#include "mode_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "descriptor.hpp"
#include "kernel_stat.hpp"
#include "retry.hpp"

namespace orvane {
namespace {

#ifdef SYS_fchmodat2
constexpr long FCHMODAT2 = SYS_fchmodat2;
#else
// The same number on x86_64 and aarch64.
constexpr long FCHMODAT2 = 452;
#endif

// "/proc/self/fd/" and the digits of an int.
using ProcPath = std::array<char, 32>;

}  // namespace

ModeWrite write_mode_of(int fd, mode_t mode) noexcept {
    const int rc = retry_eintr(
        [&] { return static_cast<int>(syscall(FCHMODAT2, fd, "", mode, AT_EMPTY_PATH)); });
    // ENOSYS: a kernel before 6.6. EPERM: either the caller may not change
    // this file, or a seccomp filter refuses a system call it does not know
    // (container runtimes answer EPERM for those); the /proc way tells the two
    // apart, and answers EPERM again in the first case.
    if (rc == 0 || (errno != ENOSYS && errno != EPERM)) return {rc, ModeWay::descriptor};
    const int refused = errno;

    ProcPath path;
    std::snprintf(path.data(), path.size(), "/proc/self/fd/%d", fd);
    const int proc_rc = retry_eintr([&] { return ::chmod(path.data(), mode); });
    if (proc_rc == 0 || refused == ENOSYS) return {proc_rc, ModeWay::proc};
    // Without /proc an EPERM stays what fchmodat2 answered.
    errno = refused;
    return {proc_rc, ModeWay::descriptor};
}

ModeWrite write_mode_at(int dirfd, const char *name, mode_t mode, int flags) noexcept {
    const int rc = retry_eintr([&] {
        return static_cast<int>(syscall(FCHMODAT2, dirfd, name, mode, flags | AT_SYMLINK_NOFOLLOW));
    });
    // As in write_mode_of: ENOSYS is an old kernel, EPERM either a refusal or
    // a filter; the descriptor way answers EPERM again for a refusal.
    if (rc == 0 || (errno != ENOSYS && errno != EPERM)) return {rc, ModeWay::path};

    // With AT_EMPTY_PATH and no name the file is dirfd itself, held already.
    const bool whole = (flags & AT_EMPTY_PATH) != 0 && name[0] == '\0';
    Descriptor opened;
    if (!whole) {
        opened.reset(
            retry_eintr([&] { return ::openat(dirfd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC); }));
        if (!opened.valid()) return {-1, ModeWay::descriptor};
    }
    const int fd = whole ? dirfd : opened.get();
    FileStatus status;
    if (retry_eintr([&] { return descriptor_status(fd, status); }) != 0)
        return {-1, ModeWay::descriptor};
    if (S_ISLNK(status.st_mode)) {
        errno = EOPNOTSUPP;
        return {-1, ModeWay::descriptor};
    }
    return write_mode_of(fd, mode);
}

}  // namespace orvane
