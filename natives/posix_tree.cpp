// The natives of PosixTreeNative: directories read in batches into the
// caller's arrays, and every change made relative to a directory descriptor, never by a path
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

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "beneath.hpp"
#include "com_tarn_io_file_PosixTreeNative.h"
#include "descriptor.hpp"
#include "directory_batch.hpp"
#include "errno_result.hpp"
#include "facts_record.hpp"
#include "kernel_stat.hpp"
#include "links.hpp"
#include "mode_classes.hpp"
#include "mode_write.hpp"
#include "path_intake.hpp"
#include "retry.hpp"
#include "root_ops.hpp"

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

// One entry of readBatch: the name's offset and length in the names array,
// the errno of its status read (0: the facts follow), the facts.
constexpr int ENTRY_HEADER = 3;
constexpr int ENTRY_LONGS = ENTRY_HEADER + FACTS_LONGS;
static_assert(ENTRY_LONGS == com_tarn_io_file_PosixTreeNative_ENTRY_LONGS);

// A byte[] path taken in by the one byte intake (path_intake.hpp): 0, or its errno.
int take_path(JNIEnv *env, jbyteArray bytes, PathBuffer &into) noexcept {
    return take_bytes(env, bytes, into);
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

// Which entries of a batch have their status read.
enum class Statuses {
    all,
    // Directories, and entries whose type the directory does not give; the
    // others' records hold the type alone.
    of_directories,
};

// The Java arrays one readBatch call fills: entries' records from entry index from (at
// most limit of them), their names from names_from on, up to the names array's end.
struct BatchArrays {
    jlongArray records;
    jint from;
    jint limit;
    jbyteArray names;
    jint names_from;
};

// Takes the names of one batch, reads each one's status relative to the directory, and
// writes records and names into the caller's arrays a few at a time (no array made).
class RecordSink final : public NameSink {
public:
    RecordSink(JNIEnv *env, int dirfd, Statuses statuses, const BatchArrays &out) noexcept
        : env_(env), dirfd_(dirfd), statuses_(statuses), out_(out) {}

    int take(const char *name, std::size_t length, unsigned char type) noexcept override {
        if (staged_ == STAGED_ENTRIES || names_staged_ + length > names_.size()) {
            if (const int err = flush(); err != 0) return err;
        }
        jlong *record = records_.data() + staged_ * ENTRY_LONGS;
        record[0] = static_cast<jlong>(out_.names_from) + names_written_ + names_staged_;
        record[1] = static_cast<jlong>(length);
        std::memcpy(names_.data() + names_staged_, name, length);
        names_staged_ += length;
        ++staged_;
        record_status(name, type, record);
        return 0;
    }

    // Writes what is staged into the Java arrays: 0, or EINVAL with an exception pending.
    int flush() noexcept {
        if (staged_ > 0)
            env_->SetLongArrayRegion(out_.records, (out_.from + written_) * ENTRY_LONGS,
                                     static_cast<jsize>(staged_ * ENTRY_LONGS), records_.data());
        if (names_staged_ > 0)
            env_->SetByteArrayRegion(out_.names, out_.names_from + names_written_,
                                     static_cast<jsize>(names_staged_),
                                     reinterpret_cast<const jbyte *>(names_.data()));
        written_ += static_cast<jint>(staged_);
        names_written_ += static_cast<jint>(names_staged_);
        staged_ = 0;
        names_staged_ = 0;
        return env_->ExceptionCheck() ? EINVAL : 0;
    }

    jint written() const noexcept { return written_; }
    jint names_written() const noexcept { return names_written_; }

private:
    static constexpr std::size_t STAGED_ENTRIES = 32;

    // The record's status errno and facts: read relative to the directory, or the type the
    // directory gives alone (where the status is not wanted, or could not be read: gone or
    // unreadable since it was listed, with its errno).
    void record_status(const char *name, unsigned char type, jlong *record) noexcept {
        FactsStatus st;
        record[2] = 0;
        if (statuses_ == Statuses::all || type == DT_DIR || type == DT_UNKNOWN) {
            const int err = read_facts_status(dirfd_, name, st, 0);
            if (err == 0) {
                to_facts_record(st, record + ENTRY_HEADER);
                return;
            }
            record[2] = err;
        }
        std::memset(record + ENTRY_HEADER, 0, FACTS_LONGS * sizeof(jlong));
        record[ENTRY_HEADER] = static_cast<jlong>(DTTOIF(type));
    }

    JNIEnv *env_;
    int dirfd_;
    Statuses statuses_;
    BatchArrays out_;
    std::array<jlong, STAGED_ENTRIES * ENTRY_LONGS> records_;
    std::array<char, 8192> names_;
    std::size_t staged_ = 0;
    std::size_t names_staged_ = 0;
    jint written_ = 0;
    jint names_written_ = 0;
};

// Whether out's ranges lie inside its arrays, with room for a batch.
bool fits(JNIEnv *env, const BatchArrays &out) noexcept {
    if (out.records == nullptr || out.names == nullptr || out.from < 0 || out.names_from < 0 ||
        out.limit < static_cast<jint>(BATCH_MIN_ENTRIES))
        return false;
    const jlong records = env->GetArrayLength(out.records);
    const jlong names = env->GetArrayLength(out.names);
    return (static_cast<jlong>(out.from) + out.limit) * ENTRY_LONGS <= records &&
           names - out.names_from >= static_cast<jlong>(BATCH_MIN_NAME_BYTES);
}

// The directory's own facts into self (when not null): 0, or the errno.
int own_record(JNIEnv *env, int fd, jlongArray self) noexcept {
    if (self == nullptr) return 0;
    if (env->GetArrayLength(self) < FACTS_LONGS) return EINVAL;
    FactsStatus st;
    if (const int err = read_facts_status(fd, "", st, AT_EMPTY_PATH)) return err;
    std::array<jlong, FACTS_LONGS> facts;
    to_facts_record(st, facts.data());
    env->SetLongArrayRegion(self, 0, FACTS_LONGS, facts.data());
    return 0;
}

// The slots of readBatch's cursor array.
constexpr jsize CURSOR_COOKIE = 0;
constexpr jsize CURSOR_END = 1;
constexpr jsize CURSOR_COUNT = 2;
constexpr jsize CURSOR_NAMES_END = 3;
constexpr jsize CURSOR_LONGS = 4;
static_assert(CURSOR_LONGS == com_tarn_io_file_PosixTreeNative_CURSOR_LONGS);

// readBatch: 0, or the errno; the cursor is written only on success.
int read_batch(JNIEnv *env, int fd, Statuses statuses, jlongArray self, const BatchArrays &out,
               jlongArray cursor_io) noexcept {
    if (cursor_io == nullptr || env->GetArrayLength(cursor_io) < CURSOR_LONGS || !fits(env, out))
        return EINVAL;
    std::array<jlong, CURSOR_LONGS> cursor_longs;
    env->GetLongArrayRegion(cursor_io, 0, CURSOR_LONGS, cursor_longs.data());
    if (const int err = own_record(env, fd, self); err != 0) return err;
    BatchCursor cursor;
    cursor.cookie = cursor_longs[CURSOR_COOKIE];
    RecordSink sink(env, fd, statuses, out);
    const jlong name_room = env->GetArrayLength(out.names) - out.names_from;
    int err = read_name_batch(fd, cursor, static_cast<std::size_t>(out.limit),
                              static_cast<std::size_t>(name_room), sink);
    if (err == 0) err = sink.flush();
    if (err != 0) return err;
    cursor_longs[CURSOR_COOKIE] = cursor.cookie;
    cursor_longs[CURSOR_END] = cursor.end ? 1 : 0;
    cursor_longs[CURSOR_COUNT] = sink.written();
    cursor_longs[CURSOR_NAMES_END] = static_cast<jlong>(out.names_from) + sink.names_written();
    env->SetLongArrayRegion(cursor_io, 0, CURSOR_LONGS, cursor_longs.data());
    return 0;
}

// The arrays of one changeEntries call: entries from..from+count of the records, their
// names, each entry's target and outcome at the same index.
struct ChangeArrays {
    jbyteArray names;
    jlongArray records;
    jintArray targets;
    jintArray errnos;
    jint from;
    jint count;

    bool fit(JNIEnv *env) const noexcept {
        if (names == nullptr || records == nullptr || targets == nullptr || errnos == nullptr ||
            from < 0 || count < 0)
            return false;
        const jlong end = static_cast<jlong>(from) + count;
        return end * ENTRY_LONGS <= env->GetArrayLength(records) &&
               end <= env->GetArrayLength(targets) && end <= env->GetArrayLength(errnos);
    }
};

// The outcome of one entry's change: its record (copied in), its target.
jint change_record(JNIEnv *env, int dirfd, jbyteArray names, const jlong *record, jint target,
                   jint kind, jint uid, jint gid) noexcept {
    if (target < 0) return ENTRY_LEFT_ALONE;
    const jlong offset = record[0];
    const jlong length = record[1];
    std::array<char, NAME_MAX + 1> name;
    if (offset < 0 || length <= 0 || length >= static_cast<jlong>(name.size()) ||
        offset > static_cast<jlong>(env->GetArrayLength(names)) - length)
        return EINVAL;
    env->GetByteArrayRegion(names, static_cast<jsize>(offset), static_cast<jsize>(length),
                            reinterpret_cast<jbyte *>(name.data()));
    name[static_cast<std::size_t>(length)] = '\0';
    return change_entry(dirfd, name.data(), record + ENTRY_HEADER, kind, target, uid, gid);
}

// changeEntries: the changes made a few entries at a time, their records and targets
// copied in and their outcomes out, with no block allocated.
void change_batch(JNIEnv *env, int dirfd, const ChangeArrays &arrays, jint kind, jint uid,
                  jint gid) noexcept {
    constexpr jint CHUNK = 32;
    std::array<jlong, CHUNK * ENTRY_LONGS> records;
    std::array<jint, CHUNK> targets;
    std::array<jint, CHUNK> outcomes;
    for (jint done = 0; done < arrays.count; done += CHUNK) {
        const jint n = std::min(CHUNK, arrays.count - done);
        const jint first = arrays.from + done;
        env->GetLongArrayRegion(arrays.records, first * ENTRY_LONGS, n * ENTRY_LONGS,
                                records.data());
        env->GetIntArrayRegion(arrays.targets, first, n, targets.data());
        for (jint i = 0; i < n; ++i)
            outcomes[static_cast<std::size_t>(i)] =
                change_record(env, dirfd, arrays.names, records.data() + i * ENTRY_LONGS,
                              targets[static_cast<std::size_t>(i)], kind, uid, gid);
        env->SetIntArrayRegion(arrays.errnos, first, n, outcomes.data());
    }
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

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_readBatch(
    JNIEnv *env, jclass, jint fd, jint how, jlongArray self, jlongArray records, jint from,
    jint limit, jbyteArray names, jint names_from, jlongArray cursor) {
    const Statuses statuses = (how & com_tarn_io_file_PosixTreeNative_READ_TYPES) != 0
                                  ? Statuses::of_directories
                                  : Statuses::all;
    const BatchArrays out{records, from, limit, names, names_from};
    return read_batch(env, fd, statuses, self, out, cursor);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_changeEntries(
    JNIEnv *env, jclass, jint fd, jbyteArray names, jlongArray records, jint from, jint count,
    jint kind, jintArray targets, jint uid, jint gid, jintArray errnos) {
    const ChangeArrays arrays{names, records, targets, errnos, from, count};
    if ((kind != CHANGE_MODE && kind != CHANGE_OWNER) || !arrays.fit(env)) return EINVAL;
    change_batch(env, fd, arrays, kind, uid, gid);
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
    FactsStatus st;
    if (const int err = root_facts(dirfd, buffer.data(), Links::never, st)) return err;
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
    return root_set_owner(dirfd, buffer.data(), Links::never, static_cast<uid_t>(uid),
                          static_cast<gid_t>(gid));
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTreeNative_createSymbolicLink(JNIEnv *env, jclass,
                                                                                jint dirfd,
                                                                                jbyteArray path,
                                                                                jbyteArray target) {
    PathBuffer buffer;
    PathBuffer text;
    if (const int err = take_path(env, path, buffer); err != 0) return err;
    if (const int err = take_path(env, target, text); err != 0) return err;
    return root_make_symlink(dirfd, buffer.data(), Links::never, text.data());
}

JNIEXPORT jbyteArray JNICALL Java_com_tarn_io_file_PosixTreeNative_readSymbolicLink(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jintArray errno_out) {
    PathBuffer buffer;
    PathBuffer text;
    std::size_t length = 0;
    int err = take_path(env, path, buffer);
    if (err == 0) err = root_read_link(dirfd, buffer.data(), Links::never, text, length);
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
    return root_remove(dirfd, buffer.data(), Links::never);
}

}  // extern "C"
