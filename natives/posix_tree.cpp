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

#include "beneath.hpp"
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

// The flags of openDirectory, as PosixTreeNative names them.
constexpr jint OPEN_READ = com_tarn_io_file_PosixTreeNative_OPEN_READ;
constexpr jint OPEN_BENEATH = com_tarn_io_file_PosixTreeNative_OPEN_BENEATH;
constexpr jint OPEN_FOLLOW = com_tarn_io_file_PosixTreeNative_OPEN_FOLLOW;
constexpr jint OPEN_INSIDE = com_tarn_io_file_PosixTreeNative_OPEN_INSIDE;

// The changes of changeEntries and changeEntry, as PosixTreeNative names them.
constexpr jint CHANGE_MODE = com_tarn_io_file_PosixTreeNative_CHANGE_MODE;
constexpr jint CHANGE_OWNER = com_tarn_io_file_PosixTreeNative_CHANGE_OWNER;
constexpr jint ANY_MODE = com_tarn_io_file_PosixTreeNative_ANY_MODE;

// The outcomes of an entry's change besides 0 and an errno.
constexpr jint ENTRY_LEFT_ALONE = com_tarn_io_file_PosixTreeNative_ENTRY_LEFT_ALONE;
constexpr jint ENTRY_SWAPPED = com_tarn_io_file_PosixTreeNative_ENTRY_SWAPPED;
constexpr jint ENTRY_STALE = com_tarn_io_file_PosixTreeNative_ENTRY_STALE;

// One entry of readDirectory: the name's offset and length in the names
// array, the errno of its status read (0: the facts follow), the facts.
constexpr int ENTRY_HEADER = 3;
constexpr int ENTRY_LONGS = ENTRY_HEADER + FACTS_LONGS;
static_assert(ENTRY_LONGS == com_tarn_io_file_PosixTreeNative_ENTRY_LONGS);

// A byte[] path taken in by the one byte intake (path_intake.hpp): 0, or its errno.
int take_path(JNIEnv *env, jbyteArray bytes, PathBuffer &into) noexcept {
    return take_bytes(env, bytes, into);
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

// What a listing read of an entry, from its facts record: the change is made
// only to that file, and a mode change only while the mode is the one read.
struct Listed {
    jlong mode;
    jlong device;
    jlong inode;
    // A listing that read the type alone (readDirectoryTypes, or a failed
    // status read) has no device and inode: only the type can be compared.
    bool known() const noexcept { return device != 0 || inode != 0; }
};

Listed listed_of(const jlong *facts) noexcept { return {facts[0], facts[4], facts[5]}; }

// The change of kind made to the file fd holds (O_PATH, never a link's
// target): 0, or the errno. A link has no mode of its own: EOPNOTSUPP.
int change_held(int fd, const FactsStatus &now, jint kind, jint target, jint uid,
                jint gid) noexcept {
    if ((kind & CHANGE_OWNER) != 0) {
        const int rc = retry_eintr([&] {
            return ::fchownat(fd, "", static_cast<uid_t>(uid), static_cast<gid_t>(gid),
                              AT_EMPTY_PATH);
        });
        return rc == 0 ? 0 : errno;
    }
    if (S_ISLNK(now.mode)) return EOPNOTSUPP;
    return write_mode_of(fd, static_cast<mode_t>(target) & ALL_MODE_BITS).rc == 0 ? 0 : errno;
}

// One change of name in dirfd (an empty name: dirfd itself) tied to the file
// listed: the entry is held with O_PATH | O_NOFOLLOW, its status compared
// with listed, and the change made on that descriptor. 0, the errno,
// ENTRY_SWAPPED or ENTRY_STALE; now holds the file's status when it was read.
int change_listed(int dirfd, const char *name, const Listed &listed, jint kind, jint target,
                  jint uid, jint gid, FactsStatus &now) noexcept {
    Descriptor held;
    if (name[0] != '\0') {
        held.reset(
            retry_eintr([&] { return ::openat(dirfd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC); }));
        if (!held.valid()) return errno;
    }
    const int fd = held.valid() ? held.get() : dirfd;
    if (const int err = read_facts_status(fd, "", now, AT_EMPTY_PATH)) return err;
    const bool same = listed.known() ? static_cast<jlong>(now.dev) == listed.device &&
                                           static_cast<jlong>(now.ino) == listed.inode
                                     : (now.mode & S_IFMT) == (listed.mode & S_IFMT);
    if (!same) return ENTRY_SWAPPED;
    if (kind == CHANGE_MODE && static_cast<jlong>(now.mode) != listed.mode) return ENTRY_STALE;
    return change_held(fd, now, kind, target, uid, gid);
}

// One change of changeEntries: tied to the file listed, but for an ownership
// change of an entry whose listing read no more than its type, which is made
// by name, never through a link, as it depends on nothing listed.
int change_entry(int dirfd, const char *name, const jlong *facts, jint kind, jint target, jint uid,
                 jint gid) noexcept {
    const Listed listed = listed_of(facts);
    if (kind == CHANGE_OWNER && !listed.known()) {
        const int rc = retry_eintr([&] {
            return ::fchownat(dirfd, name, static_cast<uid_t>(uid), static_cast<gid_t>(gid),
                              AT_SYMLINK_NOFOLLOW);
        });
        return rc == 0 ? 0 : errno;
    }
    FactsStatus now;
    return change_listed(dirfd, name, listed, kind, target, uid, gid, now);
}

// The arrays of one changeEntries call, copied in: each entry's target, the
// listing's records and names; and the outcomes, copied out.
struct ChangeBatch {
    Growing<jint> wanted;
    Growing<jint> results;
    Growing<jlong> records;
    Growing<char> names;

    // The outcome of the change of entry i (the one after the directory's own record).
    jint change(int dirfd, jsize i, jint kind, jint uid, jint gid) noexcept {
        const jint target = wanted.data()[i];
        if (target < 0) return ENTRY_LEFT_ALONE;
        const jlong *record = records.data() + static_cast<std::size_t>(i + 1) * ENTRY_LONGS;
        const jlong offset = record[0];
        const jlong length = record[1];
        std::array<char, NAME_MAX + 1> name;
        if (offset < 0 || length <= 0 || length >= static_cast<jlong>(name.size()) ||
            offset > static_cast<jlong>(names.size()) - length)
            return EINVAL;
        std::memcpy(name.data(), names.data() + offset, static_cast<std::size_t>(length));
        name[static_cast<std::size_t>(length)] = '\0';
        return change_entry(dirfd, name.data(), record + ENTRY_HEADER, kind, target, uid, gid);
    }
};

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
    if ((how & OPEN_INSIDE) != 0) {
        // Links followed while they stay beneath; a final one only with OPEN_FOLLOW.
        const Beneath inside{Links::inside, (how & OPEN_FOLLOW) != 0};
        fd = open_beneath(dirfd, buffer.data(), oflags | O_DIRECTORY, inside);
    } else if ((how & OPEN_BENEATH) != 0) {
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
    // The records, the targets and the names, copied in; the outcome of each change copied
    // out.
    const std::size_t used = static_cast<std::size_t>(count + 1) * ENTRY_LONGS;
    ChangeBatch batch;
    if (!batch.wanted.reserve(static_cast<std::size_t>(count) + 1) ||
        !batch.results.reserve(static_cast<std::size_t>(count) + 1) ||
        !batch.records.reserve(used) ||
        !batch.names.reserve(static_cast<std::size_t>(name_bytes) + 1))
        return ENOMEM;
    env->GetIntArrayRegion(targets, 0, count, batch.wanted.end());
    batch.wanted.grow(static_cast<std::size_t>(count));
    env->GetLongArrayRegion(records, 0, static_cast<jsize>(used), batch.records.end());
    batch.records.grow(used);
    env->GetByteArrayRegion(names, 0, name_bytes, reinterpret_cast<jbyte *>(batch.names.end()));
    batch.names.grow(static_cast<std::size_t>(name_bytes));
    for (jsize i = 0; i < count; ++i) batch.results.end()[i] = batch.change(fd, i, kind, uid, gid);
    env->SetIntArrayRegion(errnos, 0, count, batch.results.end());
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_changeEntry(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jlongArray facts, jint kind, jint target,
    jint uid, jint gid) {
    const jint change = kind & ~ANY_MODE;
    if (facts == nullptr || env->GetArrayLength(facts) < FACTS_LONGS ||
        (change != CHANGE_MODE && change != CHANGE_OWNER) ||
        (change == CHANGE_OWNER && kind != CHANGE_OWNER))
        return EINVAL;
    PathBuffer buffer;
    if (const int err = take_path(env, path, buffer); err != 0) return err;
    Place place;
    if (const int err = locate(dirfd, buffer.data(), place); err != 0) return err;
    std::array<jlong, FACTS_LONGS> record;
    env->GetLongArrayRegion(facts, 0, FACTS_LONGS, record.data());
    FactsStatus now;
    const int outcome =
        change_listed(place.dir, place.name, listed_of(record.data()), kind, target, uid, gid, now);
    if (outcome == ENTRY_SWAPPED || outcome == ENTRY_STALE) {
        to_facts_record(now, record.data());
        env->SetLongArrayRegion(facts, 0, FACTS_LONGS, record.data());
    }
    return outcome;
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
