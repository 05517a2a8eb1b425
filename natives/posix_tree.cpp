// The natives of PosixTreeNative: directories read whole in one call, and
// every change made relative to a directory descriptor, never by a path
// resolved from the process's root or working directory again.
//
// A path handed to these natives is relative to a directory descriptor and is
// resolved beneath it: no symbolic link is followed at any component, and a
// ".." that would climb above the descriptor fails with EXDEV. Where the
// kernel has openat2 (Linux 5.6), it does this with RESOLVE_BENEATH |
// RESOLVE_NO_SYMLINKS; otherwise (ENOSYS, or EPERM from a filter that does not
// know the call) the path is walked one component at a time from held
// descriptors, each opened with O_NOFOLLOW, ".." going back to the descriptor
// held before it. A one-component name needs neither: it is used as it is
// with the *at call and AT_SYMLINK_NOFOLLOW (or its equivalent).
//
// Natives report a failure as an errno, by the convention of errno_result.hpp
// (Java builds the exception). Only the virtual machine's own errors (an array
// that cannot be allocated) are left pending as exceptions.
#include <jni.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "com_tarn_io_file_PosixTreeNative.h"
#include "descriptor.hpp"
#include "errno_result.hpp"
#include "facts_record.hpp"
#include "kernel_stat.hpp"
#include "links.hpp"
#include "mode_classes.hpp"
#include "mode_write.hpp"
#include "path_intake.hpp"
#include "retry.hpp"

namespace orvane {
namespace {

#ifdef SYS_openat2
constexpr long OPENAT2 = SYS_openat2;
#else
constexpr long OPENAT2 = 437;  // the same number on x86_64 and aarch64
#endif

// The flags of openDirectory, as PosixTreeNative names them.
constexpr jint OPEN_READ = com_tarn_io_file_PosixTreeNative_OPEN_READ;
constexpr jint OPEN_BENEATH = com_tarn_io_file_PosixTreeNative_OPEN_BENEATH;
constexpr jint OPEN_FOLLOW = com_tarn_io_file_PosixTreeNative_OPEN_FOLLOW;

// The changes of changeEntries, as PosixTreeNative names them.
constexpr jint CHANGE_MODE = com_tarn_io_file_PosixTreeNative_CHANGE_MODE;
constexpr jint CHANGE_OWNER = com_tarn_io_file_PosixTreeNative_CHANGE_OWNER;

// One entry of readDirectory: the name's offset and length in the names
// array, the errno of its status read (0: the facts follow), the facts.
constexpr int ENTRY_HEADER = 3;
constexpr int ENTRY_LONGS = ENTRY_HEADER + FACTS_LONGS;
static_assert(ENTRY_LONGS == com_tarn_io_file_PosixTreeNative_ENTRY_LONGS);

// The most components a path of PathBuffer's size can hold ("a/a/...").
constexpr std::size_t MAX_COMPONENTS = ORVANE_PATH_BUFFER_SIZE / 2;

int status_at(int dirfd, const char *name, FileStatus &st, int flags) noexcept {
    return retry_eintr([&] { return entry_status(dirfd, name, st, flags | AT_SYMLINK_NOFOLLOW); });
}

// A byte[] path taken in by the one byte intake (path_intake.hpp): 0, or its errno.
int take_path(JNIEnv *env, jbyteArray bytes, PathBuffer &into) noexcept {
    return take_bytes(env, bytes, into);
}

bool is_dot_or_dotdot(const char *name) noexcept {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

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

// Where a path names its file beneath a directory descriptor: the directory
// that holds it and its last name there, or, for a path that ends in "." or
// "..", the directory itself, held, with an empty name (AT_EMPTY_PATH).
struct Place {
    Descriptor held;  // the directory the path's parent names, when not dirfd
    int dir = -1;
    const char *name = "";
    bool whole() const noexcept { return name[0] == '\0'; }
    int empty_flag() const noexcept { return whole() ? AT_EMPTY_PATH : 0; }
};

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

// A growing block of T from malloc, freed when it ends.
template <class T>
class Growing {
public:
    Growing() noexcept = default;
    ~Growing() { std::free(data_); }
    Growing(const Growing &) = delete;
    Growing &operator=(const Growing &) = delete;

    // Room for n more; false when no memory can be had.
    bool reserve(std::size_t n) noexcept {
        if (size_ + n <= capacity_) return true;
        std::size_t capacity = capacity_ == 0 ? 256 : capacity_;
        while (capacity < size_ + n) capacity *= 2;
        void *grown = std::realloc(data_, capacity * sizeof(T));
        if (grown == nullptr) return false;
        data_ = static_cast<T *>(grown);
        capacity_ = capacity;
        return true;
    }
    T *end() noexcept { return data_ + size_; }
    void grow(std::size_t n) noexcept { size_ += n; }
    const T *data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }

private:
    T *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// Which entries of a listing have their status read.
enum class Statuses {
    all,
    // Directories, and entries whose type the directory does not give; the
    // others' records hold the type alone.
    of_directories,
};

// The record of the directory fd itself, then those of every entry it reads
// ("." and ".." left out), each status read relative to fd (statx, or fstatat). 0, or
// the errno.
int read_entries(int fd, Growing<jlong> &records, Growing<char> &names,
                 Statuses statuses = Statuses::all) noexcept {
    if (::lseek(fd, 0, SEEK_SET) < 0) return errno;
    // First the directory itself, so that the caller can tell it is the one it listed.
    FactsStatus self;
    if (const int err = read_facts_status(fd, "", self, AT_EMPTY_PATH)) return err;
    if (!records.reserve(ENTRY_LONGS)) return ENOMEM;
    jlong *first = records.end();
    first[0] = first[1] = first[2] = 0;
    to_facts_record(self, first + ENTRY_HEADER);
    records.grow(ENTRY_LONGS);
    alignas(8) std::array<char, 32768> buffer;
    for (;;) {
        const long got =
            retry_eintr([&] { return syscall(SYS_getdents64, fd, buffer.data(), buffer.size()); });
        if (got < 0) return errno;
        if (got == 0) return 0;
        for (long at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const LinuxDirent64 *>(buffer.data() + at);
            at += entry->d_reclen;
            if (is_dot_or_dotdot(entry->d_name)) continue;
            const std::size_t length = std::strlen(entry->d_name);
            if (!records.reserve(ENTRY_LONGS) || !names.reserve(length)) return ENOMEM;
            jlong *record = records.end();
            record[0] = static_cast<jlong>(names.size());
            record[1] = static_cast<jlong>(length);
            std::memcpy(names.end(), entry->d_name, length);
            names.grow(length);
            FactsStatus st;
            if (statuses == Statuses::of_directories && entry->d_type != DT_DIR &&
                entry->d_type != DT_UNKNOWN) {
                record[2] = 0;
                std::memset(record + ENTRY_HEADER, 0, FACTS_LONGS * sizeof(jlong));
                record[ENTRY_HEADER] = static_cast<jlong>(DTTOIF(entry->d_type));
            } else if (read_facts_status(fd, entry->d_name, st, 0) == 0) {
                record[2] = 0;
                to_facts_record(st, record + ENTRY_HEADER);
            } else {
                // Gone (or unreadable) since it was listed: its errno, and the
                // type the directory gave.
                record[2] = errno;
                std::memset(record + ENTRY_HEADER, 0, FACTS_LONGS * sizeof(jlong));
                record[ENTRY_HEADER] = static_cast<jlong>(DTTOIF(entry->d_type));
            }
            records.grow(ENTRY_LONGS);
        }
    }
}

// One change of changeEntries made to the entry name of dirfd, never through a
// link: 0, or the errno.
int change_entry(int dirfd, const char *name, jint kind, jint target, jint uid, jint gid) noexcept {
    if (kind == CHANGE_MODE) {
        const ModeWrite written =
            write_mode_at(dirfd, name, static_cast<mode_t>(target) & ALL_MODE_BITS);
        return written.rc == 0 ? 0 : errno;
    }
    const int rc = retry_eintr([&] {
        return ::fchownat(dirfd, name, static_cast<uid_t>(uid), static_cast<gid_t>(gid),
                          AT_SYMLINK_NOFOLLOW);
    });
    return rc == 0 ? 0 : errno;
}

// readDirectory and readDirectoryTypes: the records, the names in names_out[0].
jlongArray read_directory(JNIEnv *env, jint fd, jobjectArray names_out, jintArray errno_out,
                          Statuses statuses) noexcept {
    Growing<jlong> records;
    Growing<char> names;
    if (const int err = read_entries(fd, records, names, statuses); err != 0) {
        put_errno(env, errno_out, err);
        return nullptr;
    }
    if (names_out == nullptr || env->GetArrayLength(names_out) < 1) {
        put_errno(env, errno_out, EINVAL);
        return nullptr;
    }
    const jsize count = static_cast<jsize>(records.size());
    jlongArray out = env->NewLongArray(count);
    if (out == nullptr) return nullptr;  // OutOfMemoryError pending
    jbyteArray name_bytes = env->NewByteArray(static_cast<jsize>(names.size()));
    if (name_bytes == nullptr) return nullptr;
    if (count > 0) env->SetLongArrayRegion(out, 0, count, records.data());
    if (names.size() > 0)
        env->SetByteArrayRegion(name_bytes, 0, static_cast<jsize>(names.size()),
                                reinterpret_cast<const jbyte *>(names.data()));
    env->SetObjectArrayElement(names_out, 0, name_bytes);
    if (env->ExceptionCheck()) return nullptr;
    return out;
}

}  // namespace
}  // namespace orvane

using namespace orvane;

extern "C" {

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_openDirectory(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jint how, jintArray errno_out) {
    PathBuffer buffer;
    if (const int err = take_path(env, path, buffer); err != 0) {
        put_errno(env, errno_out, err);
        return -1;
    }
    const int oflags = (how & OPEN_READ) != 0 ? O_RDONLY : O_PATH;
    int fd;
    if ((how & OPEN_BENEATH) != 0) {
        fd = open_beneath(dirfd, buffer.data(), oflags);
    } else {
        // The path resolved as any other (its own links followed), and a
        // final link not opened unless asked.
        const int follow = (how & OPEN_FOLLOW) != 0 ? 0 : O_NOFOLLOW;
        fd = retry_eintr([&] {
            return ::openat(dirfd, buffer.data(), oflags | O_DIRECTORY | follow | O_CLOEXEC);
        });
    }
    if (fd < 0) {
        const int err = errno;
        put_errno(env, errno_out, err);
    }
    return fd;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_close(JNIEnv *, jclass, jint fd) {
    // Never retried: after EINTR the descriptor is closed on Linux.
    return ::close(fd) == 0 ? 0 : errno;
}

JNIEXPORT jlongArray JNICALL Java_com_tarn_io_file_PosixTreeNative_readDirectory(
    JNIEnv *env, jclass, jint fd, jobjectArray names_out, jintArray errno_out) {
    return read_directory(env, fd, names_out, errno_out, Statuses::all);
}

JNIEXPORT jlongArray JNICALL Java_com_tarn_io_file_PosixTreeNative_readDirectoryTypes(
    JNIEnv *env, jclass, jint fd, jobjectArray names_out, jintArray errno_out) {
    return read_directory(env, fd, names_out, errno_out, Statuses::of_directories);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_changeEntries(
    JNIEnv *env, jclass, jint fd, jbyteArray names, jlongArray records, jint kind,
    jintArray targets, jint uid, jint gid, jintArray errnos) {
    if (names == nullptr || records == nullptr || targets == nullptr || errnos == nullptr ||
        (kind != CHANGE_MODE && kind != CHANGE_OWNER))
        return EINVAL;
    const jsize count = env->GetArrayLength(targets);
    const jsize record_longs = env->GetArrayLength(records);
    const jsize name_bytes = env->GetArrayLength(names);
    if (env->GetArrayLength(errnos) < count ||
        record_longs / ENTRY_LONGS - 1 < static_cast<jlong>(count))
        return EINVAL;
    // The header of each entry (name offset and length), the targets and the names, copied
    // in; the errno of each change copied out.
    Growing<jint> wanted;
    Growing<jint> results;
    Growing<char> name_block;
    if (!wanted.reserve(static_cast<std::size_t>(count) + 1) ||
        !results.reserve(static_cast<std::size_t>(count) + 1) ||
        !name_block.reserve(static_cast<std::size_t>(name_bytes) + 1))
        return ENOMEM;
    env->GetIntArrayRegion(targets, 0, count, wanted.end());
    env->GetByteArrayRegion(names, 0, name_bytes, reinterpret_cast<jbyte *>(name_block.end()));
    std::array<jlong, 2> place;
    std::array<char, NAME_MAX + 1> name;
    for (jsize i = 0; i < count; ++i) {
        jint &result = results.end()[i];
        const jint target = wanted.data()[i];
        if (target < 0) {
            result = -1;  // left alone
            continue;
        }
        env->GetLongArrayRegion(records, (i + 1) * ENTRY_LONGS, 2, place.data());
        const jlong offset = place[0];
        const jlong length = place[1];
        if (offset < 0 || length <= 0 || length >= static_cast<jlong>(name.size()) ||
            offset > name_bytes - length) {
            result = EINVAL;
            continue;
        }
        std::memcpy(name.data(), name_block.data() + offset, static_cast<std::size_t>(length));
        name[static_cast<std::size_t>(length)] = '\0';
        result = change_entry(fd, name.data(), kind, target, uid, gid);
    }
    env->SetIntArrayRegion(errnos, 0, count, results.end());
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_facts(JNIEnv *env, jclass, jint dirfd,
                                                                   jbyteArray path,
                                                                   jlongArray record) {
    PathBuffer buffer;
    if (const int err = take_path(env, path, buffer); err != 0) return err;
    if (record == nullptr || env->GetArrayLength(record) < FACTS_LONGS) return EINVAL;
    Place place;
    if (const int err = locate(dirfd, buffer.data(), place); err != 0) return err;
    FactsStatus st;
    if (const int err = read_facts_status(place.dir, place.name, st, place.empty_flag()))
        return err;
    std::array<jlong, FACTS_LONGS> facts;
    to_facts_record(st, facts.data());
    env->SetLongArrayRegion(record, 0, FACTS_LONGS, facts.data());
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_setMode(JNIEnv *env, jclass,
                                                                     jint dirfd, jbyteArray path,
                                                                     jint mode) {
    PathBuffer buffer;
    if (const int err = take_path(env, path, buffer); err != 0) return err;
    Place place;
    if (const int err = locate(dirfd, buffer.data(), place); err != 0) return err;
    const ModeWrite written = write_mode_at(
        place.dir, place.name, static_cast<mode_t>(mode) & ALL_MODE_BITS, place.empty_flag());
    return written.rc == 0 ? 0 : errno;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_setOwner(JNIEnv *env, jclass,
                                                                      jint dirfd, jbyteArray path,
                                                                      jint uid, jint gid) {
    PathBuffer buffer;
    if (const int err = take_path(env, path, buffer); err != 0) return err;
    Place place;
    if (const int err = locate(dirfd, buffer.data(), place); err != 0) return err;
    const int rc = retry_eintr([&] {
        return ::fchownat(place.dir, place.name, static_cast<uid_t>(uid), static_cast<gid_t>(gid),
                          AT_SYMLINK_NOFOLLOW | place.empty_flag());
    });
    return rc == 0 ? 0 : errno;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_createSymbolicLink(JNIEnv *env, jclass,
                                                                                jint dirfd,
                                                                                jbyteArray path,
                                                                                jbyteArray target) {
    PathBuffer buffer;
    PathBuffer text;
    if (const int err = take_path(env, path, buffer); err != 0) return err;
    if (const int err = take_path(env, target, text); err != 0) return err;
    Place place;
    if (const int err = locate(dirfd, buffer.data(), place); err != 0) return err;
    if (place.whole()) return EEXIST;
    const int rc = retry_eintr([&] { return ::symlinkat(text.data(), place.dir, place.name); });
    return rc == 0 ? 0 : errno;
}

JNIEXPORT jbyteArray JNICALL Java_com_tarn_io_file_PosixTreeNative_readSymbolicLink(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jintArray errno_out) {
    PathBuffer buffer;
    int err = take_path(env, path, buffer);
    Place place;
    if (err == 0) err = locate(dirfd, buffer.data(), place);
    if (err == 0 && place.whole()) err = EINVAL;
    PathBuffer text;
    std::size_t length = 0;
    if (err == 0) {
        const LinkText read = read_link_at(place.dir, place.name, text);
        err = read.err;
        length = read.length;
    }
    if (err != 0) {
        put_errno(env, errno_out, err);
        return nullptr;
    }
    jbyteArray out = env->NewByteArray(static_cast<jsize>(length));
    if (out == nullptr) return nullptr;
    env->SetByteArrayRegion(out, 0, static_cast<jsize>(length),
                            reinterpret_cast<const jbyte *>(text.data()));
    return out;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_delete(JNIEnv *env, jclass, jint dirfd,
                                                                    jbyteArray path) {
    PathBuffer buffer;
    if (const int err = take_path(env, path, buffer); err != 0) return err;
    Place place;
    if (const int err = locate(dirfd, buffer.data(), place); err != 0) return err;
    if (place.whole()) return EINVAL;
    int rc = retry_eintr([&] { return ::unlinkat(place.dir, place.name, 0); });
    if (rc != 0 && errno == EISDIR)
        rc = retry_eintr([&] { return ::unlinkat(place.dir, place.name, AT_REMOVEDIR); });
    return rc == 0 ? 0 : errno;
}

}  // extern "C"
