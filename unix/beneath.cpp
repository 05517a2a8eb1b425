// Resolving a path beneath a directory descriptor: openat2, or a walk of held
// descriptors where the kernel lacks it.
#include "beneath.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Orvane_constants.h"
#include "retry.hpp"

namespace orvane {
namespace {

#ifdef SYS_openat2
constexpr long OPENAT2 = SYS_openat2;
#else
constexpr long OPENAT2 = 437;  // the same number on x86_64 and aarch64
#endif

// The most components a path of PathBuffer's size can hold ("a/a/...").
constexpr std::size_t MAX_COMPONENTS = ORVANE_PATH_BUFFER_SIZE / 2;

// The descriptors a component walk holds, from the first below its start to
// the last; all closed when it ends.
class HeldChain {
public:
    explicit HeldChain(int start) noexcept : start_(start) {}
    ~HeldChain() {
        while (depth_ > 0) pop();
    }
    HeldChain(const HeldChain &) = delete;
    HeldChain &operator=(const HeldChain &) = delete;

    int top() const noexcept { return depth_ == 0 ? start_ : fds_[depth_ - 1]; }
    bool at_start() const noexcept { return depth_ == 0; }
    bool push(int fd) noexcept {
        if (depth_ == fds_.size()) return false;
        fds_[depth_++] = fd;
        return true;
    }
    void pop() noexcept {
        const int saved = errno;
        ::close(fds_[--depth_]);
        errno = saved;
    }

private:
    int start_;
    std::array<int, MAX_COMPONENTS> fds_{};
    std::size_t depth_ = 0;
};

}  // namespace

int status_at(int dirfd, const char *name, FileStatus &st, int flags) noexcept {
    return retry_eintr([&] { return entry_status(dirfd, name, st, flags | AT_SYMLINK_NOFOLLOW); });
}

bool is_dot_or_dotdot(const char *name) noexcept {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The component walk for a kernel without openat2: every component is held
// with O_PATH | O_NOFOLLOW and must be a directory (a link fails with ELOOP,
// as openat2 answers, anything else with ENOTDIR); ".." goes back one held
// descriptor, EXDEV above the start. The directory reached is opened again
// through "." with oflags. A descriptor, or -1 with errno set.
int walk_beneath(int dirfd, char *path, int oflags) noexcept {
    if (path[0] == '/') {
        errno = EXDEV;
        return -1;
    }
    HeldChain chain(dirfd);
    char *rest = path;
    while (*rest != '\0') {
        char *name = rest;
        char *slash = std::strchr(rest, '/');
        if (slash != nullptr) {
            *slash = '\0';
            rest = slash + 1;
        } else {
            rest = name + std::strlen(name);
        }
        if (name[0] == '\0' || std::strcmp(name, ".") == 0) continue;
        if (std::strcmp(name, "..") == 0) {
            if (chain.at_start()) {
                errno = EXDEV;
                return -1;
            }
            chain.pop();
            continue;
        }
        const int fd = retry_eintr(
            [&] { return ::openat(chain.top(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC); });
        if (fd < 0) return -1;
        if (!chain.push(fd)) {
            ::close(fd);
            errno = ENAMETOOLONG;
            return -1;
        }
        FileStatus st;
        if (descriptor_status(fd, st) != 0) return -1;
        if (!S_ISDIR(st.st_mode)) {
            errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
            return -1;
        }
    }
    return retry_eintr(
        [&] { return ::openat(chain.top(), ".", oflags | O_DIRECTORY | O_CLOEXEC); });
}

// How often openat2 is asked again when it answers EAGAIN.
constexpr int OPENAT2_ATTEMPTS = 4;

// Opens the directory path names beneath dirfd with oflags: openat2, or the
// component walk where the kernel (or a filter) refuses it. openat2 answers
// EAGAIN for a path with ".." while any rename runs on the system, as it then
// cannot be sure the ".." stays beneath; after a few such answers the
// component walk, which holds each directory it passes, takes over. A
// descriptor, or -1 with errno set. path may be changed.
int open_beneath(int dirfd, char *path, int oflags) noexcept {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(oflags | O_DIRECTORY | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    for (int attempt = 0; attempt < OPENAT2_ATTEMPTS; ++attempt) {
        const int fd = retry_eintr(
            [&] { return static_cast<int>(syscall(OPENAT2, dirfd, path, &how, sizeof how)); });
        if (fd >= 0 || (errno != EAGAIN && errno != ENOSYS && errno != EPERM)) return fd;
        if (errno != EAGAIN) break;
    }
    return walk_beneath(dirfd, path, oflags);
}

namespace {

// Splits a path with no trailing slash into the directory its parent names (opened beneath
// dirfd) and its last name.
int locate_name(int dirfd, char *path, Place &place) noexcept {
    char *slash = std::strrchr(path, '/');
    char *last = slash == nullptr ? path : slash + 1;
    if (is_dot_or_dotdot(last)) {
        // The directory itself: open the whole path beneath dirfd.
        const int fd = open_beneath(dirfd, path, O_PATH);
        if (fd < 0) return errno;
        place.held.reset(fd);
        place.dir = fd;
        place.name = "";
        return 0;
    }
    if (slash == nullptr) {
        place.dir = dirfd;
        place.name = last;
        return 0;
    }
    *slash = '\0';
    const int fd = open_beneath(dirfd, path, O_PATH);
    if (fd < 0) return errno;
    place.held.reset(fd);
    place.dir = fd;
    place.name = last;
    return 0;
}

}  // namespace

// 0, or the errno; path is changed. Trailing slashes are dropped, but, as the kernel has it,
// the entry they follow must then be a directory (ENOTDIR otherwise; a link is not followed).
int locate(int dirfd, char *path, Place &place) noexcept {
    std::size_t length = std::strlen(path);
    if (path[0] == '/') return EXDEV;
    const bool slashed = length > 1 && path[length - 1] == '/';
    while (length > 1 && path[length - 1] == '/') path[--length] = '\0';
    if (const int err = locate_name(dirfd, path, place); err != 0 || !slashed || place.whole())
        return err;
    FileStatus status;
    if (status_at(place.dir, place.name, status, 0) != 0) return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

}  // namespace orvane
