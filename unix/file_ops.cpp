// The Unix layer's operations on one file: each the system call with the one
// EINTR rule, reported as an errno.
#include "file_ops.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "mode_classes.hpp"
#include "mode_write.hpp"
#include "retry.hpp"

namespace orvane {

int lstat_at(int dirfd, const char *name, FileStatus &status, int flags) noexcept {
    return retry_errno(
        [&] { return entry_status(dirfd, name, status, flags | AT_SYMLINK_NOFOLLOW); });
}

int hold_path(int dirfd, const char *name, bool follow, Descriptor &file) noexcept {
    const int flags = O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    file.reset(retry_eintr([&] { return ::openat(dirfd, name, flags); }));
    return file.valid() ? 0 : errno != 0 ? errno : EIO;
}

int hold_file(int dirfd, const char *name, Descriptor &file, FileStatus &status,
              bool follow) noexcept {
    if (const int err = hold_path(dirfd, name, follow, file)) return err;
    return retry_errno([&] { return descriptor_status(file.get(), status); });
}

int set_mode_at(int dirfd, const char *name, mode_t mode, int flags) noexcept {
    return mode_errno(write_mode_at(dirfd, name, mode & ALL_MODE_BITS, flags));
}

int set_permissions_of(const char *path, mode_t permissions) noexcept {
    Descriptor file;
    FileStatus status;
    if (const int err = hold_file(AT_FDCWD, path, file, status)) return err;
    if (S_ISLNK(status.st_mode)) return EOPNOTSUPP;
    const mode_t mode = (status.st_mode & SPECIAL_BITS) | (permissions & PERMISSION_BITS);
    return mode_errno(write_mode_of(file.get(), mode));
}

int set_owner_of(const char *path, uid_t uid, gid_t gid) noexcept {
    return retry_errno([&] { return ::lchown(path, uid, gid); });
}

int set_times_of(const char *path, const KernelTimespec (&times)[2]) noexcept {
    return retry_errno([&] { return set_link_times(path, times); });
}

int make_symlink(const char *target, const char *link) noexcept {
    return retry_errno([&] { return ::symlink(target, link); });
}

int remove_entry(const char *path) noexcept {
    return retry_errno([&] { return ::unlink(path); });
}

}  // namespace orvane
