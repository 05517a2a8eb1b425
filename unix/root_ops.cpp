// The operations of a root, relative to the directory that holds each entry.
#include "root_ops.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "links.hpp"
#include "retry.hpp"

namespace orvane {
namespace {

int failure() noexcept { return errno != 0 ? errno : EIO; }

// renameat2 through syscall: glibc before 2.28 has no wrapper.
int rename_entry(const Place &from, const Place &to, unsigned flags) noexcept {
    return retry_errno([&] {
        return static_cast<int>(
            syscall(SYS_renameat2, from.dir, from.name, to.dir, to.name, flags));
    });
}

// Whether both name one file, as java.nio's move of a file onto itself asks.
bool same_file(const Place &a, const Place &b) noexcept {
    FileStatus one;
    FileStatus two;
    return status_at(a.dir, a.name, one, 0) == 0 && status_at(b.dir, b.name, two, 0) == 0 &&
           one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

}  // namespace

int root_status(int dirfd, char *path, Links links, FileStatus &st) noexcept {
    Place place;
    if (const int err = locate(dirfd, path, place, links)) return err;
    return status_at(place.dir, place.name, st, place.empty_flag()) == 0 ? 0 : failure();
}

int root_facts(int dirfd, char *path, Links links, FactsStatus &st) noexcept {
    Place place;
    if (const int err = locate(dirfd, path, place, links)) return err;
    return retry_errno([&] {
        return facts_status(place.dir, place.name, st, place.empty_flag() | AT_SYMLINK_NOFOLLOW);
    });
}

int root_set_owner(int dirfd, char *path, Links links, uid_t uid, gid_t gid) noexcept {
    Place place;
    if (const int err = locate(dirfd, path, place, links)) return err;
    return retry_errno([&] {
        return ::fchownat(place.dir, place.name, uid, gid,
                          AT_SYMLINK_NOFOLLOW | place.empty_flag());
    });
}

int root_make_symlink(int dirfd, char *path, Links links, const char *target) noexcept {
    Place place;
    if (const int err = locate(dirfd, path, place, links)) return err;
    if (place.whole()) return EEXIST;
    return retry_errno([&] { return ::symlinkat(target, place.dir, place.name); });
}

int root_read_link(int dirfd, char *path, Links links, PathBuffer &text,
                   std::size_t &length) noexcept {
    Place place;
    if (const int err = locate(dirfd, path, place, links)) return err;
    if (place.whole()) return EINVAL;
    const LinkText read = read_link_at(place.dir, place.name, text);
    length = read.length;
    return read.err;
}

int root_remove(int dirfd, char *path, Links links) noexcept {
    Place place;
    if (const int err = locate(dirfd, path, place, links)) return err;
    if (place.whole()) return EINVAL;
    const int err = retry_errno([&] { return ::unlinkat(place.dir, place.name, 0); });
    if (err != EISDIR) return err;
    return retry_errno([&] { return ::unlinkat(place.dir, place.name, AT_REMOVEDIR); });
}

int root_make_directory(int dirfd, char *path, Links links, mode_t mode) noexcept {
    Place place;
    if (const int err = locate(dirfd, path, place, links)) return err;
    if (place.whole()) return EEXIST;
    return retry_errno([&] { return ::mkdirat(place.dir, place.name, mode); });
}

int root_move(int dirfd, char *source, char *target, Links links, bool replace) noexcept {
    Place from;
    Place to;
    if (const int err = locate(dirfd, source, from, links)) return err;
    if (const int err = locate(dirfd, target, to, links)) return err;
    if (from.whole() || to.whole()) return EINVAL;
    const int err = rename_entry(from, to, replace ? 0 : RENAME_NOREPLACE);
    if (err == EEXIST && same_file(from, to)) return 0;
    if (err != ENOSYS) return err;
    FileStatus st;
    if (!replace && status_at(to.dir, to.name, st, 0) == 0) return EEXIST;
    return retry_errno([&] { return ::renameat(from.dir, from.name, to.dir, to.name); });
}

int root_make_link(int dirfd, char *link, char *existing, Links links) noexcept {
    Place made;
    Place old;
    if (const int err = locate(dirfd, link, made, links)) return err;
    if (const int err = locate(dirfd, existing, old, links)) return err;
    if (made.whole()) return EEXIST;
    if (old.whole()) return EPERM;
    return retry_errno([&] { return ::linkat(old.dir, old.name, made.dir, made.name, 0); });
}

int fd_read(int fd, void *into, std::size_t length, std::int64_t position,
            std::size_t &got) noexcept {
    const ssize_t n = retry_eintr([&] {
        return position < 0 ? ::read(fd, into, length) : ::pread64(fd, into, length, position);
    });
    if (n < 0) return failure();
    got = static_cast<std::size_t>(n);
    return 0;
}

int fd_write(int fd, const void *from, std::size_t length, std::int64_t position,
             std::size_t &put) noexcept {
    const ssize_t n = retry_eintr([&] {
        return position < 0 ? ::write(fd, from, length) : ::pwrite64(fd, from, length, position);
    });
    if (n < 0) return failure();
    put = static_cast<std::size_t>(n);
    return 0;
}

int fd_seek(int fd, std::int64_t offset, int whence, std::int64_t &at) noexcept {
    const off64_t n = ::lseek64(fd, offset, whence);
    if (n < 0) return failure();
    at = n;
    return 0;
}

int fd_truncate(int fd, std::int64_t size) noexcept {
    return retry_errno([&] { return ::ftruncate64(fd, size); });
}

int fd_size(int fd, std::int64_t &size) noexcept {
    FileStatus st;
    if (retry_eintr([&] { return descriptor_status(fd, st); }) != 0) return failure();
    size = st.st_size;
    return 0;
}

}  // namespace orvane
