// kernel_stat_test: the status records of unix/kernel_stat.hpp, read through
// the system calls, hold what the file system holds: a regular file's type,
// mode, size, link count and owner, a symbolic link's own status (its length,
// never its target's), an O_PATH descriptor's, and the errno of a missing
// path and of a closed descriptor, and a 5 GiB sparse file dated 2040 (by
// set_link_times of unix/kernel_times.hpp), which a record with 32-bit sizes
// or signed 32-bit times cannot hold. The facts status (statx) of each of
// them holds the same fields as the status record, and the birth time where
// the file system keeps one (never on /proc, never where statx is refused: run
// under without-syscalls statx, ORVANE_STATX_BLOCKED set, it must come from
// the status record without one). Built for each architecture the jar
// serves and run there (through qemu), since the record's layout is the
// architecture's. Plain C++ with no test framework, so that the cross
// compiler alone builds it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "kernel_stat.hpp"
#include "kernel_times.hpp"

namespace {

int failures = 0;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

// The facts status of path relative to dirfd holds the fields of the status
// record of the same call, the birth time aside.
bool same_as_status(int dirfd, const char *path, int flags, orvane::FactsStatus &facts) {
    orvane::FileStatus st;
    orvane::FactsStatus expected;
    std::memset(&facts, 0xff, sizeof facts);
    if (orvane::facts_status(dirfd, path, facts, flags) != 0) return false;
    if (orvane::entry_status(dirfd, path, st, flags) != 0) return false;
    orvane::to_facts_status(st, expected);
    const auto same_time = [](const orvane::KernelTimespec &x, const orvane::KernelTimespec &y) {
        return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
    };
    return facts.mode == expected.mode && facts.uid == expected.uid && facts.gid == expected.gid &&
           facts.nlink == expected.nlink && facts.dev == expected.dev &&
           facts.ino == expected.ino && facts.rdev == expected.rdev &&
           facts.size == expected.size && facts.blocks == expected.blocks &&
           same_time(facts.atime, expected.atime) && same_time(facts.mtime, expected.mtime) &&
           same_time(facts.ctime, expected.ctime);
}

}  // namespace

int main() {
    char dir_template[] = "/tmp/orvane-kernel-stat.XXXXXX";
    const char *dir = mkdtemp(dir_template);
    if (dir == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string file = std::string(dir) + "/file";
    const std::string link = std::string(dir) + "/link";
    const std::string target = "file-with-a-longer-name";
    const long long made_after = static_cast<long long>(time(nullptr));
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    check(fd >= 0 && write(fd, "12345", 5) == 5 && fchmod(fd, 04751) == 0 && close(fd) == 0,
          "making the file");
    check(symlink(target.c_str(), link.c_str()) == 0, "making the link");
    const long long made_before = static_cast<long long>(time(nullptr)) + 1;
    const bool statx_blocked = std::getenv("ORVANE_STATX_BLOCKED") != nullptr;

    orvane::FactsStatus facts;
    for (const std::string &made : {file, link}) {
        check(same_as_status(AT_FDCWD, made.c_str(), AT_SYMLINK_NOFOLLOW, facts),
              "the facts status of the file and of the link: the status record's fields");
        if (statx_blocked) {
            check(!facts.birth_known && facts.btime.tv_sec == 0 && facts.btime.tv_nsec == 0,
                  "statx refused: no birth time");
        } else if (facts.birth_known) {
            check(facts.btime.tv_sec >= made_after && facts.btime.tv_sec <= made_before &&
                      facts.btime.tv_nsec >= 0 && facts.btime.tv_nsec < 1000000000,
                  "the birth time is the time the file was made");
        }
    }
    check(same_as_status(AT_FDCWD, "/dev/null", 0, facts) && facts.rdev != 0,
          "the facts status of /dev/null: the status record's device numbers");
    check(same_as_status(AT_FDCWD, "/proc/self", AT_SYMLINK_NOFOLLOW, facts) && !facts.birth_known,
          "the facts status of /proc/self: no birth time");
    errno = 0;
    check(orvane::facts_status(AT_FDCWD, (std::string(dir) + "/missing").c_str(), facts,
                               AT_SYMLINK_NOFOLLOW) == -1 &&
              errno == ENOENT,
          "the facts status of a missing path: -1 and ENOENT");

    orvane::FileStatus st;
    std::memset(&st, 0xff, sizeof st);
    check(orvane::link_status(file.c_str(), st) == 0, "link_status of the file");
    check(S_ISREG(st.st_mode) && (st.st_mode & 07777) == 04751, "the file's type and mode");
    check(st.st_size == 5 && st.st_nlink == 1, "the file's size and link count");
    check(st.st_uid == geteuid() && st.st_gid == getegid(), "the file's owner and group");
    check(st.st_ino != 0 && st.st_blksize > 0, "the file's inode and block size");
    const ino_t file_ino = st.st_ino;

    check(orvane::link_status(link.c_str(), st) == 0, "link_status of the link");
    check(S_ISLNK(st.st_mode), "the link is a link, not followed");
    check(st.st_size == static_cast<off_t>(target.size()), "the link's size is its text's");
    check(st.st_ino != file_ino, "the link's own inode");

    const int path_fd = open(link.c_str(), O_PATH | O_NOFOLLOW);
    check(path_fd >= 0, "O_PATH descriptor of the link");
    check(orvane::descriptor_status(path_fd, st) == 0 && S_ISLNK(st.st_mode),
          "descriptor_status of an O_PATH descriptor");
    check(same_as_status(path_fd, "", AT_EMPTY_PATH, facts) && S_ISLNK(facts.mode),
          "the facts status of an O_PATH descriptor");
    close(path_fd);
    const int file_fd = open(file.c_str(), O_RDONLY);
    check(orvane::descriptor_status(file_fd, st) == 0 && st.st_ino == file_ino &&
              (st.st_mode & 07777) == 04751,
          "descriptor_status of the file");
    close(file_fd);

    // 5 GiB, not a byte of it written, modified 2040-01-01 00:00:00 UTC.
    const std::string big = std::string(dir) + "/big";
    constexpr long long BIG_SIZE = 5LL << 30;
    constexpr long long Y2040 = 2208988800LL;
    const int big_fd = open(big.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    // ftruncate64: off_t is 32-bit on 32-bit machines.
    check(big_fd >= 0 && ftruncate64(big_fd, BIG_SIZE) == 0, "making the big file sparse at 5 GiB");
    close(big_fd);
    // Dated through the kernel's 64-bit call, which a 32-bit time_t could not say.
    const orvane::KernelTimespec dated[2] = {{Y2040, 0}, {Y2040, 0}};
    check(orvane::set_link_times(big.c_str(), dated) == 0, "dating the big file 2040");
    check(orvane::link_status(big.c_str(), st) == 0, "link_status of the 5 GiB file dated 2040");
    check(st.st_size == BIG_SIZE, "the big file's size is 5 GiB");
    check(static_cast<long long>(st.st_mtim.tv_sec) == Y2040, "the big file is dated 2040");
    check(st.st_blocks < 64, "the big file is sparse");
    check(same_as_status(AT_FDCWD, big.c_str(), AT_SYMLINK_NOFOLLOW, facts) &&
              facts.size == BIG_SIZE && facts.mtime.tv_sec == Y2040,
          "the facts status of the big file: 5 GiB, dated 2040");
    // The record's inode agrees with the directory's entry for it.
    unsigned long long listed_ino = 0;
    if (DIR *d = opendir(dir)) {
        while (struct dirent64 *e = readdir64(d))
            if (std::strcmp(e->d_name, "big") == 0) listed_ino = e->d_ino;
        closedir(d);
    }
    check(listed_ino != 0 && st.st_ino == listed_ino, "the big file's inode is the directory's");
    unlink(big.c_str());

    errno = 0;
    check(orvane::link_status((std::string(dir) + "/missing").c_str(), st) == -1 && errno == ENOENT,
          "a missing path: -1 and ENOENT");
    errno = 0;
    check(orvane::descriptor_status(file_fd, st) == -1 && errno == EBADF,
          "a closed descriptor: -1 and EBADF");

    unlink(link.c_str());
    unlink(file.c_str());
    rmdir(dir);
    if (failures == 0) std::printf("status records as the file system holds them\n");
    return failures == 0 ? 0 : 1;
}
