// Resolving a path beneath a directory descriptor: openat2, or a walk of held
// descriptors where the kernel lacks it, links refused or followed inside.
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
#include "links.hpp"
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

namespace {

// The component walk for a kernel without openat2. Every component on the way
// is held with O_PATH | O_NOFOLLOW and must be a directory or a link: under
// Links::never a link fails with ELOOP (as openat2 answers); under
// Links::inside its text takes its place, resolved from the directory that
// holds it. ".." goes back one held descriptor, EXDEV above the start. The
// last name is opened with the caller's flags and O_NOFOLLOW; a path that ends
// in a slash, "." or ".." opens the directory reached, through ".".
class Walk {
public:
    Walk(int dirfd, Links links) noexcept : chain_(dirfd), links_(links) {}

    // A descriptor, or -1 with errno set.
    int open(const char *path, int oflags, mode_t mode, bool follow_final) noexcept;
    Escape escape() const noexcept { return escape_; }

private:
    // What one component leaves the walk to do.
    enum class Step { next, done, failed };

    Step failed(int err) noexcept {
        err_ = err;
        return Step::failed;
    }
    Step refused(Escape why) noexcept {
        escape_ = why;
        return failed(EXDEV);
    }
    int open_here(int oflags) noexcept {
        return retry_eintr([&] { return ::openat(chain_.top(), ".", oflags | O_CLOEXEC); });
    }
    Step component(int oflags, mode_t mode, bool follow_final) noexcept;
    Step enter(const char *name) noexcept;
    Step open_last(const char *name, int oflags, mode_t mode, bool follow_final) noexcept;
    Step expand(const char *text, std::size_t length, bool slashed) noexcept;

    HeldChain chain_;
    Links links_;
    Escape escape_ = Escape::none;
    // The path still to walk, from at_ in paths_[current_]; a link's text and
    // the rest after it go to the other buffer.
    std::array<PathBuffer, 2> paths_{};
    int current_ = 0;
    std::size_t at_ = 0;
    // The first bytes of the path that came from a link's text: a ".." among
    // them that climbs out is the link's doing.
    std::size_t from_link_ = 0;
    int followed_ = 0;
    int fd_ = -1;
    int err_ = 0;
};

int Walk::open(const char *path, int oflags, mode_t mode, bool follow_final) noexcept {
    if (path[0] == '/') {
        escape_ = Escape::absolute;
        errno = EXDEV;
        return -1;
    }
    const std::size_t length = std::strlen(path);
    if (length >= paths_[0].size()) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(paths_[0].data(), path, length + 1);
    for (;;) {
        switch (component(oflags, mode, follow_final)) {
        case Step::next:
            continue;
        case Step::done:
            return fd_;
        case Step::failed:
            errno = err_;
            return -1;
        }
    }
}

// Takes the next component of the path.
Walk::Step Walk::component(int oflags, mode_t mode, bool follow_final) noexcept {
    char *text = paths_[current_].data();
    while (text[at_] == '/') ++at_;
    if (text[at_] == '\0') {
        // The path ended in a slash (or was empty): the directory reached.
        fd_ = open_here(oflags);
        return fd_ >= 0 ? Step::done : failed(errno);
    }
    char *name = text + at_;
    const bool linked = at_ < from_link_;
    char *end = std::strchr(name, '/');
    const bool last = end == nullptr;
    if (last) {
        at_ += std::strlen(name);
    } else {
        *end = '\0';
        at_ = static_cast<std::size_t>(end - text) + 1;
    }
    if (is_dot_or_dotdot(name)) {
        if (name[1] == '.') {
            if (chain_.at_start()) return refused(linked ? Escape::link : Escape::dot_dot);
            chain_.pop();
        }
        if (!last) return Step::next;
        fd_ = open_here(oflags);
        return fd_ >= 0 ? Step::done : failed(errno);
    }
    return last ? open_last(name, oflags, mode, follow_final) : enter(name);
}

// A component on the way: a directory is held, a link's text takes its place.
Walk::Step Walk::enter(const char *name) noexcept {
    const int fd =
        retry_eintr([&] { return ::openat(chain_.top(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC); });
    if (fd < 0) return failed(errno);
    FileStatus st;
    if (descriptor_status(fd, st) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(err);
    }
    if (S_ISDIR(st.st_mode)) {
        if (chain_.push(fd)) return Step::next;
        ::close(fd);
        return failed(ENAMETOOLONG);
    }
    const Descriptor held(fd);
    if (!S_ISLNK(st.st_mode)) return failed(ENOTDIR);
    if (links_ == Links::never) return failed(ELOOP);
    PathBuffer text;
    const LinkText read = read_link_at(fd, "", text);
    if (read.err != 0) return failed(read.err);
    return expand(text.data(), read.length, true);
}

// The last name, opened with the caller's flags, never through a link unless
// it is to be followed.
Walk::Step Walk::open_last(const char *name, int oflags, mode_t mode, bool follow_final) noexcept {
    const int top = chain_.top();
    const bool follow = follow_final && links_ == Links::inside;
    const int fd =
        retry_eintr([&] { return ::openat(top, name, oflags | O_NOFOLLOW | O_CLOEXEC, mode); });
    FileStatus st;
    if (fd >= 0) {
        // O_PATH | O_NOFOLLOW opens a link itself.
        if ((oflags & O_PATH) == 0 || descriptor_status(fd, st) != 0 || !S_ISLNK(st.st_mode) ||
            (links_ == Links::inside && !follow)) {
            fd_ = fd;
            return Step::done;
        }
        ::close(fd);
    } else {
        const int err = errno;
        if ((err != ELOOP && err != ENOTDIR) || status_at(top, name, st, 0) != 0 ||
            !S_ISLNK(st.st_mode) || (links_ == Links::inside && !follow))
            return failed(err);
    }
    if (!follow) return failed(ELOOP);
    PathBuffer text;
    const LinkText read = read_link_at(top, name, text);
    if (read.err != 0) return failed(read.err == EINVAL ? ELOOP : read.err);
    return expand(text.data(), read.length, false);
}

// A link's text in place of its name: the text, then (for a link on the way)
// a slash and the rest of the path.
Walk::Step Walk::expand(const char *text, std::size_t length, bool slashed) noexcept {
    if (++followed_ > MAX_LINKS_FOLLOWED) return failed(ELOOP);
    if (length == 0) return failed(ENOENT);
    if (text[0] == '/') return refused(Escape::link);
    const char *rest = paths_[current_].data() + at_;
    const std::size_t rest_length = slashed ? std::strlen(rest) : 0;
    PathBuffer &into = paths_[1 - current_];
    const std::size_t total = length + (slashed ? 1 + rest_length : 0);
    if (total >= into.size()) return failed(ENAMETOOLONG);
    std::memcpy(into.data(), text, length);
    if (slashed) {
        into[length] = '/';
        std::memcpy(into.data() + length + 1, rest, rest_length);
    }
    into[total] = '\0';
    from_link_ = length + (slashed && from_link_ > at_ ? 1 + (from_link_ - at_) : 0);
    current_ = 1 - current_;
    at_ = 0;
    return Step::next;
}

// How often openat2 is asked again when it answers EAGAIN.
constexpr int OPENAT2_ATTEMPTS = 4;

}  // namespace

int walk_beneath(int dirfd, char *path, int oflags) noexcept {
    Walk walk(dirfd, Links::never);
    return walk.open(path, oflags | O_DIRECTORY, 0, false);
}

// openat2, or the component walk where the kernel (or a filter) refuses it.
// openat2 answers EAGAIN for a path with ".." while any rename runs on the
// system, as it then cannot be sure the ".." stays beneath; after a few such
// answers the component walk, which holds each directory it passes, takes
// over. Under Links::never RESOLVE_NO_SYMLINKS refuses a final link as well.
int open_beneath(int dirfd, const char *path, int oflags, const Beneath &how) noexcept {
    const bool inside = how.links == Links::inside;
    const bool follow = inside && how.follow_final;
    open_how kernel{};
    kernel.flags =
        static_cast<std::uint64_t>(oflags | O_CLOEXEC | (inside && !follow ? O_NOFOLLOW : 0));
    kernel.mode = (oflags & O_CREAT) != 0 ? how.mode : 0;
    kernel.resolve = RESOLVE_BENEATH | (inside ? RESOLVE_NO_MAGICLINKS : RESOLVE_NO_SYMLINKS);
    for (int attempt = 0; attempt < OPENAT2_ATTEMPTS; ++attempt) {
        const int fd = retry_eintr([&] {
            return static_cast<int>(syscall(OPENAT2, dirfd, path, &kernel, sizeof kernel));
        });
        if (fd >= 0 || (errno != EAGAIN && errno != ENOSYS && errno != EPERM)) return fd;
        if (errno != EAGAIN) break;
    }
    Walk walk(dirfd, how.links);
    return walk.open(path, oflags, how.mode, follow);
}

int open_beneath(int dirfd, char *path, int oflags) noexcept {
    return open_beneath(dirfd, path, oflags | O_DIRECTORY, Beneath{});
}

Escape find_escape(int dirfd, const char *path, Links links) noexcept {
    Walk walk(dirfd, links);
    const Descriptor fd(walk.open(path, O_PATH, 0, true));
    return walk.escape();
}

namespace {

// Splits a path with no trailing slash into the directory its parent names (opened beneath
// dirfd, a link there followed as links says) and its last name.
int locate_name(int dirfd, char *path, Place &place, Links links) noexcept {
    const Beneath parent{links, true, 0};
    char *slash = std::strrchr(path, '/');
    char *last = slash == nullptr ? path : slash + 1;
    if (is_dot_or_dotdot(last)) {
        // The directory itself: open the whole path beneath dirfd.
        const int fd = open_beneath(dirfd, path, O_PATH | O_DIRECTORY, parent);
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
    const int fd = open_beneath(dirfd, path, O_PATH | O_DIRECTORY, parent);
    if (fd < 0) return errno;
    place.held.reset(fd);
    place.dir = fd;
    place.name = last;
    return 0;
}

}  // namespace

// 0, or the errno; path is changed. Trailing slashes are dropped, but, as the kernel has it,
// the entry they follow must then be a directory (ENOTDIR otherwise; a link is not followed).
int locate(int dirfd, char *path, Place &place, Links links) noexcept {
    std::size_t length = std::strlen(path);
    if (path[0] == '/') return EXDEV;
    const bool slashed = length > 1 && path[length - 1] == '/';
    while (length > 1 && path[length - 1] == '/') path[--length] = '\0';
    if (const int err = locate_name(dirfd, path, place, links);
        err != 0 || !slashed || place.whole())
        return err;
    FileStatus status;
    if (status_at(place.dir, place.name, status, 0) != 0) return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

int locate(int dirfd, char *path, Place &place) noexcept {
    return locate(dirfd, path, place, Links::never);
}

}  // namespace orvane
