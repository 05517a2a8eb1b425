// Extended attributes and inode flags, one system call (or the fewest that
// keep a link unfollowed and a device unopened) per request.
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

#include "kernel_stat.hpp"
#include "retry.hpp"

namespace orvane {
namespace {

int failure() noexcept { return errno != 0 ? errno : EIO; }

FilledBytes filled(ssize_t count) noexcept {
    if (count < 0) return {failure(), 0};
    return {0, static_cast<std::size_t>(count)};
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

// The /proc/self/fd name of a descriptor.
struct FdName {
    std::array<char, 32> text;
};

FdName fd_name(int fd) noexcept {
    FdName name;
    std::snprintf(name.text.data(), name.text.size(), "/proc/self/fd/%d", fd);
    return name;
}

// What the attribute calls name: for AT_FDCWD the path itself, with the l*
// calls; else a hold on the file path names at dirfd, opened without following
// a link, named by its /proc/self/fd link, which the following calls resolve
// to the very file held (a symbolic link itself included).
struct AttributeTarget {
    HeldFd held{-1};
    FdName through;
    const char *name = nullptr;
    bool follow = false;
};

int target_of(int dirfd, const char *path, AttributeTarget &target) noexcept {
    if (dirfd == AT_FDCWD) {
        target.name = path;
        return 0;
    }
    target.held.fd =
        retry_eintr([&] { return ::openat(dirfd, path, O_PATH | O_NOFOLLOW | O_CLOEXEC); });
    if (target.held.fd < 0) return failure();
    target.through = fd_name(target.held.fd);
    target.name = target.through.text.data();
    target.follow = true;
    return 0;
}

bool has_flags(mode_t mode) noexcept { return S_ISREG(mode) || S_ISDIR(mode); }

// Opens the regular file or directory path names for the flag ioctls: held
// first without following a link or opening it, then, once its type is known,
// opened for reading through that hold, so that a device put in its place
// meanwhile is never opened. fd is -1 on failure, with the errno returned.
int open_for_flags(int dirfd, const char *path, HeldFd &file) noexcept {
    const HeldFd held{
        retry_eintr([&] { return ::openat(dirfd, path, O_PATH | O_NOFOLLOW | O_CLOEXEC); })};
    if (held.fd < 0) return failure();
    FileStatus status;
    if (descriptor_status(held.fd, status) != 0) return failure();
    if (!has_flags(status.st_mode)) return EOPNOTSUPP;
    const FdName through = fd_name(held.fd);
    constexpr int OPEN_FLAGS = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    file.fd = retry_eintr([&] { return ::open(through.text.data(), OPEN_FLAGS); });
    if (file.fd >= 0) return 0;
    if (errno != ENOENT) return failure();
    // Without /proc: open by the path, never through a link, and check that
    // the file opened is the one held.
    file.fd = retry_eintr([&] { return ::openat(dirfd, path, OPEN_FLAGS | O_NOFOLLOW); });
    if (file.fd < 0) return failure();
    FileStatus opened;
    if (descriptor_status(file.fd, opened) != 0) return failure();
    return opened.st_dev == status.st_dev && opened.st_ino == status.st_ino ? 0 : EAGAIN;
}

}  // namespace

FilledBytes list_attributes(int dirfd, const char *path, char *into,
                            std::size_t capacity) noexcept {
    AttributeTarget target;
    if (const int err = target_of(dirfd, path, target)) return {err, 0};
    return filled(retry_eintr([&] {
        return target.follow ? ::listxattr(target.name, into, capacity)
                             : ::llistxattr(target.name, into, capacity);
    }));
}

FilledBytes read_attribute(int dirfd, const char *path, const char *name, char *into,
                           std::size_t capacity) noexcept {
    AttributeTarget target;
    if (const int err = target_of(dirfd, path, target)) return {err, 0};
    return filled(retry_eintr([&] {
        return target.follow ? ::getxattr(target.name, name, into, capacity)
                             : ::lgetxattr(target.name, name, into, capacity);
    }));
}

int write_attribute(int dirfd, const char *path, const char *name, const char *value,
                    std::size_t size, int flags) noexcept {
    AttributeTarget target;
    if (const int err = target_of(dirfd, path, target)) return err;
    const int rc = retry_eintr([&] {
        return target.follow ? ::setxattr(target.name, name, value, size, flags)
                             : ::lsetxattr(target.name, name, value, size, flags);
    });
    return rc != 0 ? failure() : 0;
}

int remove_attribute(int dirfd, const char *path, const char *name) noexcept {
    AttributeTarget target;
    if (const int err = target_of(dirfd, path, target)) return err;
    const int rc = retry_eintr([&] {
        return target.follow ? ::removexattr(target.name, name) : ::lremovexattr(target.name, name);
    });
    return rc != 0 ? failure() : 0;
}

int read_inode_flags(int dirfd, const char *path, unsigned &flags) noexcept {
    HeldFd file{-1};
    if (const int err = open_for_flags(dirfd, path, file)) return err;
    // The kernel reads and writes an int, whatever the request's declared type.
    int value = 0;
    if (retry_eintr([&] { return ::ioctl(file.fd, FS_IOC_GETFLAGS, &value); }) != 0)
        return failure();
    flags = static_cast<unsigned>(value);
    return 0;
}

int write_inode_flags(int dirfd, const char *path, unsigned flags) noexcept {
    HeldFd file{-1};
    if (const int err = open_for_flags(dirfd, path, file)) return err;
    int value = static_cast<int>(flags);
    if (retry_eintr([&] { return ::ioctl(file.fd, FS_IOC_SETFLAGS, &value); }) != 0)
        return failure();
    return 0;
}

}  // namespace orvane
