// Extended attributes, inode flags and times, one system call (or the fewest
// that keep a link unfollowed and a device unopened) per request.
#include "file_meta.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "file_ops.hpp"
#include "kernel_stat.hpp"
#include "path_buffer.hpp"
#include "retry.hpp"

namespace orvane {
namespace {

int failure() noexcept { return errno != 0 ? errno : EIO; }

FilledBytes filled(ssize_t count) noexcept {
    if (count < 0) return {failure(), 0};
    return {0, static_cast<std::size_t>(count)};
}

// The room "/proc/self/fd/N/" takes before a name.
constexpr std::size_t PROC_PREFIX_MAX = 32;

// What a request acts on: the directory that holds the file and its last name
// there (a path of the working directory: AT_FDCWD and the path whole), and
// the one path the path calls take for it, which they do not follow at its
// end: the path itself, or /proc/self/fd/DIR/NAME, which the kernel resolves
// through the held directory to the very name in it ("." for the directory
// itself).
struct Target {
    Place place;
    std::array<char, PROC_PREFIX_MAX + ORVANE_PATH_BUFFER_SIZE> proc;
    const char *path = nullptr;
    // The last name in place.dir, for the calls relative to it.
    const char *name() const noexcept { return place.whole() ? "." : place.name; }
};

int find(const MetaPath &at, Target &target) noexcept {
    if (at.dirfd == AT_FDCWD) {
        target.place.dir = AT_FDCWD;
        target.place.name = at.path;
        target.path = at.path;
        return 0;
    }
    if (const int err = locate(at.dirfd, at.path, target.place, at.links)) return err;
    const int length = std::snprintf(target.proc.data(), target.proc.size(), "/proc/self/fd/%d/%s",
                                     target.place.dir, target.name());
    if (length < 0 || static_cast<std::size_t>(length) >= target.proc.size()) return ENAMETOOLONG;
    target.path = target.proc.data();
    return 0;
}

// A descriptor closed when the scope ends, keeping errno.
struct HeldFd {
    int fd;
    ~HeldFd() {
        if (fd < 0) return;
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
};

bool has_flags(mode_t mode) noexcept { return S_ISREG(mode) || S_ISDIR(mode); }

// Opens the regular file or directory target names for the flag ioctls: held
// first without following a link or opening it, then, once its type is known,
// opened for reading through that hold, so that a device put in its place
// meanwhile is never opened. fd is -1 on failure, with the errno returned.
int open_for_flags(const Target &target, HeldFd &file) noexcept {
    const int dir = target.place.dir;
    const char *name = target.name();
    const HeldFd held{
        retry_eintr([&] { return ::openat(dir, name, O_PATH | O_NOFOLLOW | O_CLOEXEC); })};
    if (held.fd < 0) return failure();
    FileStatus status;
    if (descriptor_status(held.fd, status) != 0) return failure();
    if (!has_flags(status.st_mode)) return EOPNOTSUPP;
    std::array<char, PROC_PREFIX_MAX> through;
    std::snprintf(through.data(), through.size(), "/proc/self/fd/%d", held.fd);
    constexpr int OPEN_FLAGS = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    file.fd = retry_eintr([&] { return ::open(through.data(), OPEN_FLAGS); });
    if (file.fd >= 0) return 0;
    if (errno != ENOENT) return failure();
    // Without /proc: open by the name, never through a link, and check that
    // the file opened is the one held.
    file.fd = retry_eintr([&] { return ::openat(dir, name, OPEN_FLAGS | O_NOFOLLOW); });
    if (file.fd < 0) return failure();
    FileStatus opened;
    if (descriptor_status(file.fd, opened) != 0) return failure();
    return opened.st_dev == status.st_dev && opened.st_ino == status.st_ino ? 0 : EAGAIN;
}

}  // namespace

FilledBytes list_attributes(const MetaPath &at, char *into, std::size_t capacity) noexcept {
    Target target;
    if (const int err = find(at, target)) return {err, 0};
    return filled(retry_eintr([&] { return ::llistxattr(target.path, into, capacity); }));
}

FilledBytes read_attribute(const MetaPath &at, const char *name, char *into,
                           std::size_t capacity) noexcept {
    Target target;
    if (const int err = find(at, target)) return {err, 0};
    return filled(retry_eintr([&] { return ::lgetxattr(target.path, name, into, capacity); }));
}

int write_attribute(const MetaPath &at, const char *name, const char *value, std::size_t size,
                    int flags) noexcept {
    Target target;
    if (const int err = find(at, target)) return err;
    return retry_errno([&] { return ::lsetxattr(target.path, name, value, size, flags); });
}

int remove_attribute(const MetaPath &at, const char *name) noexcept {
    Target target;
    if (const int err = find(at, target)) return err;
    return retry_errno([&] { return ::lremovexattr(target.path, name); });
}

int read_inode_flags(const MetaPath &at, unsigned &flags) noexcept {
    Target target;
    if (const int err = find(at, target)) return err;
    HeldFd file{-1};
    if (const int err = open_for_flags(target, file)) return err;
    // The kernel reads and writes an int, whatever the request's declared type.
    int value = 0;
    if (retry_eintr([&] { return ::ioctl(file.fd, FS_IOC_GETFLAGS, &value); }) != 0)
        return failure();
    flags = static_cast<unsigned>(value);
    return 0;
}

int write_inode_flags(const MetaPath &at, unsigned flags) noexcept {
    Target target;
    if (const int err = find(at, target)) return err;
    HeldFd file{-1};
    if (const int err = open_for_flags(target, file)) return err;
    int value = static_cast<int>(flags);
    if (retry_eintr([&] { return ::ioctl(file.fd, FS_IOC_SETFLAGS, &value); }) != 0)
        return failure();
    return 0;
}

int write_mode(const MetaPath &at, unsigned mode) noexcept {
    Target target;
    if (const int err = find(at, target)) return err;
    return set_mode_at(target.place.dir, target.place.whole() ? "" : target.place.name,
                       static_cast<mode_t>(mode), target.place.empty_flag());
}

int write_times(const MetaPath &at, const KernelTimespec (&times)[2]) noexcept {
    Target target;
    if (const int err = find(at, target)) return err;
    return retry_errno([&] { return set_link_times(target.path, times); });
}

}  // namespace orvane
