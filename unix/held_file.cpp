#include "held_file.hpp"

#include <fcntl.h>
#include <linux/stat.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "file_ops.hpp"
#include "retry.hpp"

namespace orvane {
namespace {

// The name by which the kernel reaches the file fd holds: /proc/self/fd/N.
using FdName = std::array<char, 32>;

FdName fd_name(int fd) noexcept {
    FdName name{};
    std::snprintf(name.data(), name.size(), "/proc/self/fd/%d", fd);
    return name;
}

// A link at link to the file fd holds. AT_EMPTY_PATH takes the descriptor
// itself but needs CAP_DAC_READ_SEARCH (ENOENT without it); the descriptor's
// /proc name, followed, reaches the same file for everyone else, a link held
// as itself included.
int link_descriptor(int fd, const char *link) noexcept {
    int err = retry_errno([&] { return ::linkat(fd, "", AT_FDCWD, link, AT_EMPTY_PATH); });
    if (err != ENOENT) return err;
    const FdName name = fd_name(fd);
    err = retry_errno(
        [&] { return ::linkat(AT_FDCWD, name.data(), AT_FDCWD, link, AT_SYMLINK_FOLLOW); });
    return err;
}

}  // namespace

int make_hard_link(const char *target, const char *link, bool follow, FileStatus &status) noexcept {
    Descriptor file;
    if (const int err = hold_file(AT_FDCWD, target, file, status, follow)) return err;
    if (S_ISDIR(status.st_mode)) return EPERM;
    return link_descriptor(file.get(), link);
}

int status_of_descriptor(int fd, FileStatus &status) noexcept {
    return retry_errno([&] { return descriptor_status(fd, status); });
}

int file_system_facts(const char *path, FileSystemFacts &facts) noexcept {
    Descriptor file;
    file.reset(retry_eintr([&] { return ::open(path, O_PATH | O_CLOEXEC); }));
    if (!file.valid()) return errno != 0 ? errno : EIO;
    struct statfs64 record;
    if (const int err = retry_errno([&] { return ::fstatfs64(file.get(), &record); })) return err;
    facts.type = static_cast<std::int64_t>(record.f_type);
    facts.block_size = static_cast<std::int64_t>(record.f_bsize);
    facts.fragment_size = static_cast<std::int64_t>(record.f_frsize);
    facts.blocks = record.f_blocks;
    facts.free = record.f_bfree;
    facts.available = record.f_bavail;
    facts.files = record.f_files;
    facts.free_files = record.f_ffree;
    std::array<int, 2> words{};
    static_assert(sizeof(record.f_fsid) == sizeof(words));
    __builtin_memcpy(words.data(), &record.f_fsid, sizeof(words));
    // As GNU's stat prints it: the first word in the high half.
    facts.id = static_cast<std::uint64_t>(static_cast<unsigned>(words[0])) << 32 |
               static_cast<unsigned>(words[1]);
    facts.name_length = static_cast<std::int64_t>(record.f_namelen);
    facts.flags = static_cast<std::int64_t>(record.f_flags);
    return 0;
}

int birth_time_at(int dirfd, const char *name, int flags, BirthTime &birth) noexcept {
    birth = BirthTime{0, 0, false, 0};
#ifdef SYS_statx
    struct statx record{};
    const int err = retry_errno([&] {
        return static_cast<int>(
            ::syscall(SYS_statx, dirfd, name, flags | AT_NO_AUTOMOUNT, STATX_BTIME, &record));
    });
    if (err == ENOSYS) return 0;
    if (err != 0) return err;
    birth.io_block = record.stx_blksize;
    if ((record.stx_mask & STATX_BTIME) != 0) {
        birth.seconds = record.stx_btime.tv_sec;
        birth.nanoseconds = static_cast<std::int32_t>(record.stx_btime.tv_nsec);
        birth.known = true;
    }
    return 0;
#else
    static_cast<void>(dirfd);
    static_cast<void>(name);
    static_cast<void>(flags);
    return 0;
#endif
}

int rename_entry(const char *from, const char *to) noexcept {
    return retry_errno([&] { return ::rename(from, to); });
}

}  // namespace orvane
