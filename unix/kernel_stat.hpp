// File status straight from the kernel: the one place the library asks for a
// file's status record.
//
// The C library's status functions are versioned symbols, and a build against
// a recent glibc binds to the newest of them (lstat64 and fstatat are
// GLIBC_2.33), which older systems lack; on 32-bit machines its plain
// fstatat also fails with EOVERFLOW for a file over 2 GiB or dated after 2038.
// The system calls themselves have been there all along and are reached
// through syscall(2), which every C library exports. Each machine below names
// its calls and the record they fill, checked field by field against the
// kernel's layout; a machine not listed does not build.
//
// 64-bit machines whose C library struct stat is the kernel's record byte for
// byte (x86_64, aarch64, ppc64le, s390x, riscv64) use it with newfstatat and
// fstat. The kernel's record of mips64 n64 is not the C library's, and the
// 32-bit machines (i386, arm EABI) need the kernel's large-file stat64 with
// fstatat64 and fstat64: those use the kernel's record declared here, whose
// times are unsigned 32-bit seconds (the kernel's own type there), so that a
// date after 2038 reads right.
//
// The facts record (facts_status below) comes from statx (Linux 4.11) instead,
// whose record is one layout on every machine and also says the birth time
// where the file system keeps one; where the kernel lacks statx (ENOSYS, or
// EPERM from a filter that does not know it) it comes from the status call
// above, without a birth time.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "kernel_times.hpp"

namespace orvane {

// A time of the kernel's records below: unsigned 32-bit seconds (good to 2106) and
// nanoseconds, under the C library's member names, so that code reads st_mtim.tv_sec
// of any machine's record alike.
struct KernelTime32 {
    std::uint32_t tv_sec;
    std::uint32_t tv_nsec;
};

#if defined(__x86_64__) || defined(__aarch64__) ||                                  \
    (defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)) || defined(__s390x__) || \
    (defined(__riscv) && __riscv_xlen == 64)

using FileStatus = struct stat;
inline constexpr long LINK_STATUS_CALL = SYS_newfstatat;
inline constexpr long DESCRIPTOR_STATUS_CALL = SYS_fstat;
#if defined(__x86_64__)
static_assert(SYS_statx == 332);
#elif defined(__powerpc64__)
static_assert(SYS_statx == 383);
#elif defined(__s390x__)
static_assert(SYS_statx == 379);
#else
// The generic table of aarch64 and riscv64.
static_assert(SYS_statx == 291);
#endif

// Common to all five: 8-byte st_dev and st_ino first, st_size at 48.
static_assert(offsetof(FileStatus, st_ino) == 8 && offsetof(FileStatus, st_size) == 48);
#if defined(__x86_64__) || defined(__powerpc64__) || defined(__s390x__)
// 8-byte st_nlink before st_mode.
static_assert(sizeof(FileStatus) == 144);
static_assert(offsetof(FileStatus, st_nlink) == 16 && offsetof(FileStatus, st_mode) == 24);
static_assert(offsetof(FileStatus, st_uid) == 28 && offsetof(FileStatus, st_gid) == 32);
#if defined(__s390x__)
// s390x puts the times before st_blksize and st_blocks.
static_assert(offsetof(FileStatus, st_mtim) == 72 && offsetof(FileStatus, st_blksize) == 104);
static_assert(offsetof(FileStatus, st_blocks) == 112);
#else
static_assert(offsetof(FileStatus, st_blocks) == 64 && offsetof(FileStatus, st_mtim) == 88);
#endif
#else
// The generic record (aarch64, riscv64): 4-byte st_mode and st_nlink.
static_assert(sizeof(FileStatus) == 128);
static_assert(offsetof(FileStatus, st_mode) == 16 && offsetof(FileStatus, st_nlink) == 20);
static_assert(offsetof(FileStatus, st_uid) == 24 && offsetof(FileStatus, st_gid) == 28);
static_assert(offsetof(FileStatus, st_blocks) == 64 && offsetof(FileStatus, st_mtim) == 88);
#endif

#elif defined(__mips__) && defined(_ABI64) && _MIPS_SIM == _ABI64

// The kernel's struct stat of mips64 n64 (the C library's own is a 216-byte
// record that it fills from this one).
struct FileStatus {
    std::uint32_t st_dev;
    std::uint32_t pad0[3];
    std::uint64_t st_ino;
    std::uint32_t st_mode;
    std::uint32_t st_nlink;
    std::uint32_t st_uid;
    std::uint32_t st_gid;
    std::uint32_t st_rdev;
    std::uint32_t pad1[3];
    std::int64_t st_size;
    KernelTime32 st_atim;
    KernelTime32 st_mtim;
    KernelTime32 st_ctim;
    std::uint32_t st_blksize;
    std::uint32_t pad2;
    std::uint64_t st_blocks;
};
inline constexpr long LINK_STATUS_CALL = SYS_newfstatat;
inline constexpr long DESCRIPTOR_STATUS_CALL = SYS_fstat;
static_assert(SYS_statx == 5326);

static_assert(sizeof(FileStatus) == 104);
static_assert(offsetof(FileStatus, st_ino) == 16 && offsetof(FileStatus, st_mode) == 24);
static_assert(offsetof(FileStatus, st_nlink) == 28 && offsetof(FileStatus, st_uid) == 32);
static_assert(offsetof(FileStatus, st_gid) == 36 && offsetof(FileStatus, st_size) == 56);
static_assert(offsetof(FileStatus, st_mtim) == 72 && offsetof(FileStatus, st_blocks) == 96);

#elif defined(__i386__) || (defined(__arm__) && defined(__ARM_EABI__))

// The kernel's struct stat64 of i386 and arm EABI: the same members, with
// 8-byte members aligned to 4 bytes on i386 and to 8 on arm.
struct FileStatus {
    std::uint64_t st_dev;
    std::uint32_t pad0;
    std::uint32_t short_ino;
    std::uint32_t st_mode;
    std::uint32_t st_nlink;
    std::uint32_t st_uid;
    std::uint32_t st_gid;
    std::uint64_t st_rdev;
    std::uint32_t pad3;
    std::int64_t st_size;
    std::uint32_t st_blksize;
    std::uint64_t st_blocks;
    KernelTime32 st_atim;
    KernelTime32 st_mtim;
    KernelTime32 st_ctim;
    std::uint64_t st_ino;
};
inline constexpr long LINK_STATUS_CALL = SYS_fstatat64;
inline constexpr long DESCRIPTOR_STATUS_CALL = SYS_fstat64;
#if defined(__i386__)
static_assert(SYS_statx == 383);
#else
static_assert(SYS_statx == 397);  // __NR_SYSCALL_BASE is 0 in EABI
#endif

static_assert(offsetof(FileStatus, st_mode) == 16 && offsetof(FileStatus, st_nlink) == 20);
static_assert(offsetof(FileStatus, st_uid) == 24 && offsetof(FileStatus, st_gid) == 28);
#if defined(__i386__)
static_assert(sizeof(FileStatus) == 96);
static_assert(offsetof(FileStatus, st_size) == 44 && offsetof(FileStatus, st_blocks) == 56);
static_assert(offsetof(FileStatus, st_mtim) == 72 && offsetof(FileStatus, st_ino) == 88);
#else
static_assert(sizeof(FileStatus) == 104);
static_assert(offsetof(FileStatus, st_size) == 48 && offsetof(FileStatus, st_blocks) == 64);
static_assert(offsetof(FileStatus, st_mtim) == 80 && offsetof(FileStatus, st_ino) == 96);
#endif
// The C library's struct stat64 describes the same record.
static_assert(sizeof(FileStatus) == sizeof(struct stat64));
static_assert(offsetof(FileStatus, st_mode) == offsetof(struct stat64, st_mode));
static_assert(offsetof(FileStatus, st_size) == offsetof(struct stat64, st_size));
static_assert(offsetof(FileStatus, st_mtim) == offsetof(struct stat64, st_mtim));
static_assert(offsetof(FileStatus, st_ino) == offsetof(struct stat64, st_ino));

#else
#error "no kernel status record is declared for this machine: add its layout to kernel_stat.hpp"
#endif

// The status of path, relative to the directory descriptor dirfd (AT_FDCWD:
// the working directory), with the fstatat flags given (AT_SYMLINK_NOFOLLOW,
// AT_EMPTY_PATH). 0, or -1 with errno set.
inline int entry_status(int dirfd, const char *path, FileStatus &status, int flags) noexcept {
    return static_cast<int>(syscall(LINK_STATUS_CALL, dirfd, path, &status, flags));
}

// The status of path itself, not of what a final symbolic link names.
// 0, or -1 with errno set.
inline int link_status(const char *path, FileStatus &status) noexcept {
    return entry_status(AT_FDCWD, path, status, AT_SYMLINK_NOFOLLOW);
}

// The status of an open descriptor (an O_PATH one included). 0, or -1 with errno set.
inline int descriptor_status(int fd, FileStatus &status) noexcept {
    return static_cast<int>(syscall(DESCRIPTOR_STATUS_CALL, fd, &status));
}

// The kernel's struct statx and its times: one layout on every machine, 64-bit
// seconds everywhere.
struct StatxTime {
    std::int64_t tv_sec;
    std::uint32_t tv_nsec;
    std::int32_t reserved;
};
struct KernelStatx {
    std::uint32_t stx_mask;  // what the file system filled in
    std::uint32_t stx_blksize;
    std::uint64_t stx_attributes;
    std::uint32_t stx_nlink;
    std::uint32_t stx_uid;
    std::uint32_t stx_gid;
    std::uint16_t stx_mode;
    std::uint16_t spare0;
    std::uint64_t stx_ino;
    std::uint64_t stx_size;
    std::uint64_t stx_blocks;
    std::uint64_t stx_attributes_mask;
    StatxTime stx_atime;
    StatxTime stx_btime;
    StatxTime stx_ctime;
    StatxTime stx_mtime;
    std::uint32_t stx_rdev_major;
    std::uint32_t stx_rdev_minor;
    std::uint32_t stx_dev_major;
    std::uint32_t stx_dev_minor;
    std::uint64_t spare[14];
};
static_assert(sizeof(StatxTime) == 16 && sizeof(KernelStatx) == 256);
static_assert(offsetof(KernelStatx, stx_nlink) == 16 && offsetof(KernelStatx, stx_mode) == 28);
static_assert(offsetof(KernelStatx, stx_ino) == 32 && offsetof(KernelStatx, stx_blocks) == 48);
static_assert(offsetof(KernelStatx, stx_atime) == 64 && offsetof(KernelStatx, stx_btime) == 80);
static_assert(offsetof(KernelStatx, stx_ctime) == 96 && offsetof(KernelStatx, stx_mtime) == 112);
static_assert(offsetof(KernelStatx, stx_rdev_major) == 128);
static_assert(offsetof(KernelStatx, stx_dev_major) == 136);

// statx's mask bits: what the status call gives (type, mode, link count, ids,
// the three times, inode, size, blocks), and the birth time.
inline constexpr unsigned STATX_BASIC = 0x7ffU;
inline constexpr unsigned STATX_BIRTH = 0x800U;

// A file's status as the facts record holds it, the same from either call: the
// device numbers in the status call's encoding, the times as the status call
// gives them, and the birth time where birth_known.
struct FactsStatus {
    std::uint32_t mode;
    std::uint32_t uid;
    std::uint32_t gid;
    std::uint64_t nlink;
    std::uint64_t dev;
    std::uint64_t ino;
    std::uint64_t rdev;
    std::int64_t size;
    std::uint64_t blocks;
    KernelTimespec atime;
    KernelTimespec mtime;
    KernelTimespec ctime;
    KernelTimespec btime;
    bool birth_known;
};

// A device number as the status call encodes it (the kernel's new_encode_dev).
constexpr std::uint64_t encode_device(std::uint32_t major, std::uint32_t minor) noexcept {
    return (minor & 0xffU) | (major << 8) | ((minor & ~0xffU) << 12);
}

template <class Time>
constexpr KernelTimespec timespec_of(const Time &t) noexcept {
    return {static_cast<std::int64_t>(t.tv_sec), static_cast<std::int64_t>(t.tv_nsec)};
}

inline void to_facts_status(const FileStatus &st, FactsStatus &out) noexcept {
    out.mode = static_cast<std::uint32_t>(st.st_mode);
    out.uid = static_cast<std::uint32_t>(st.st_uid);
    out.gid = static_cast<std::uint32_t>(st.st_gid);
    out.nlink = static_cast<std::uint64_t>(st.st_nlink);
    out.dev = static_cast<std::uint64_t>(st.st_dev);
    out.ino = static_cast<std::uint64_t>(st.st_ino);
    out.rdev = static_cast<std::uint64_t>(st.st_rdev);
    out.size = static_cast<std::int64_t>(st.st_size);
    out.blocks = static_cast<std::uint64_t>(st.st_blocks);
    out.atime = timespec_of(st.st_atim);
    out.mtime = timespec_of(st.st_mtim);
    out.ctime = timespec_of(st.st_ctim);
    out.btime = {0, 0};
    out.birth_known = false;
}

inline void to_facts_status(const KernelStatx &stx, FactsStatus &out) noexcept {
    out.mode = stx.stx_mode;
    out.uid = stx.stx_uid;
    out.gid = stx.stx_gid;
    out.nlink = stx.stx_nlink;
    out.dev = encode_device(stx.stx_dev_major, stx.stx_dev_minor);
    out.ino = stx.stx_ino;
    out.rdev = encode_device(stx.stx_rdev_major, stx.stx_rdev_minor);
    out.size = static_cast<std::int64_t>(stx.stx_size);
    out.blocks = stx.stx_blocks;
    out.atime = timespec_of(stx.stx_atime);
    out.mtime = timespec_of(stx.stx_mtime);
    out.ctime = timespec_of(stx.stx_ctime);
    out.birth_known = (stx.stx_mask & STATX_BIRTH) != 0;
    out.btime = out.birth_known ? timespec_of(stx.stx_btime) : KernelTimespec{0, 0};
}

// Set once the kernel has shown that it lacks statx: it answers so for good,
// and every later status comes from the status call at once.
inline std::atomic<bool> statx_missing{false};

// The status of path relative to dirfd, with the fstatat flags given
// (AT_SYMLINK_NOFOLLOW, AT_EMPTY_PATH): one statx, or where the kernel lacks
// it, the status call without the birth time. statx has no EPERM of its own:
// an EPERM is a filter's answer when the status call then succeeds. 0, or -1
// with errno set.
inline int facts_status(int dirfd, const char *path, FactsStatus &out, int flags) noexcept {
    bool refused = false;
    if (!statx_missing.load(std::memory_order_relaxed)) {
        KernelStatx stx;
        if (syscall(SYS_statx, dirfd, path, flags, STATX_BASIC | STATX_BIRTH, &stx) == 0) {
            to_facts_status(stx, out);
            return 0;
        }
        if (errno != ENOSYS && errno != EPERM) return -1;
        refused = true;
    }
    FileStatus st;
    if (entry_status(dirfd, path, st, flags) != 0) return -1;
    if (refused) statx_missing.store(true, std::memory_order_relaxed);
    to_facts_status(st, out);
    return 0;
}

}  // namespace orvane
