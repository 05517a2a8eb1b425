// The PosixNative natives: one system call (or the fewest the kernel allows)
// per request, the errno handed back as an int.
#include "posix_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Orvane_constants.h"
#include "descriptor.hpp"
#include "errno_names.hpp"
#include "facts_record.hpp"
#include "heap.hpp"
#include "intake.hpp"
#include "kernel_stat.hpp"
#include "kernel_times.hpp"
#include "mode_write.hpp"
#include "mutf8.hpp"
#include "owner_text.hpp"
#include "ownership.hpp"
#include "path_intake.hpp"
#include "retry.hpp"
#include "strutil_internal.hpp"
#include "user_db.hpp"

namespace orvane {
namespace {

// The bits a mode write takes: permissions, set-id and sticky.
constexpr mode_t MODE_BITS = 07777;
constexpr mode_t SPECIAL_BITS = 07000;
constexpr mode_t PERMISSION_BITS = 0777;

// Takes a path in: 0, ENAMETOOLONG for a path the buffer cannot hold whole,
// or JNI_PENDING.
jint take_path(JNIEnv *env, PathArg path, PathBuffer &into, const CodeSet &codeset) noexcept {
    if (path.bytes != nullptr) {
        const jsize count = env->GetArrayLength(path.bytes);
        if (count < 0 || static_cast<std::size_t>(count) >= into.size()) return ENAMETOOLONG;
        env->GetByteArrayRegion(path.bytes, 0, count, reinterpret_cast<jbyte *>(into.data()));
        into[static_cast<std::size_t>(count)] = '\0';
        return 0;
    }
    switch (intake_string(env, into.data(), path.text, into.size(), codeset)) {
    case Intake::whole:
        return 0;
    case Intake::cut:
        return ENAMETOOLONG;
    case Intake::jni_failed:
        break;
    }
    return JNI_PENDING;
}

jint take_path(JNIEnv *env, PathArg path, PathBuffer &into) noexcept {
    return take_path(env, path, into, locale_code_set());
}

// errno after a failed call, never 0 (which would read as success).
jint failure() noexcept { return errno != 0 ? errno : EIO; }

// A write by the /proc way fails with ENOENT where /proc is not there: that
// is the kernel's missing fchmodat2 showing, not a missing file.
jint mode_failure(const ModeWrite &write) noexcept {
    const jint err = failure();
    return write.way == ModeWay::proc && err == ENOENT ? ENOSYS : err;
}

// One status record of the file path names, itself if it is a link.
jint status_of(JNIEnv *env, PathArg path, FileStatus &status) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    if (retry_eintr([&] { return link_status(buffer.data(), status); }) != 0) return failure();
    return 0;
}

// A byte array of count bytes from data; null with the error pending.
jbyteArray new_byte_array(JNIEnv *env, const char *data, std::size_t count) noexcept {
    const jbyteArray array = env->NewByteArray(static_cast<jsize>(count));
    if (array != nullptr)
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(count),
                                reinterpret_cast<const jbyte *>(data));
    return array;
}

void store_errno(JNIEnv *env, jintArray errnum, jint value) noexcept {
    env->SetIntArrayRegion(errnum, 0, 1, &value);
}

// The whole of a file the kernel generates (its size is not known before it
// is read), in a heap block that doubles as it fills: linear in its length.
struct WholeFile {
    HeapBytes bytes;
    std::size_t size = 0;
};

jint read_whole(const char *path, WholeFile &file) noexcept {
    const Descriptor fd(retry_eintr([&] { return ::open(path, O_RDONLY | O_CLOEXEC); }));
    if (!fd.valid()) return failure();
    std::size_t capacity = 64 * 1024;
    file.bytes = allocate_bytes(capacity);
    if (!file.bytes) return ENOMEM;
    for (;;) {
        if (file.size == capacity) {
            HeapBytes larger = allocate_bytes(capacity * 2);
            if (!larger) return ENOMEM;
            std::memcpy(larger.get(), file.bytes.get(), file.size);
            file.bytes = std::move(larger);
            capacity *= 2;
        }
        const ssize_t n = retry_eintr(
            [&] { return ::read(fd.get(), file.bytes.get() + file.size, capacity - file.size); });
        if (n < 0) return failure();
        if (n == 0) return 0;
        file.size += static_cast<std::size_t>(n);
    }
}

constexpr const char *MOUNT_TABLE = "/proc/self/mounts";

}  // namespace

jint read_facts(JNIEnv *env, PathArg path, jlongArray record) noexcept {
    FileStatus status;
    if (const jint err = status_of(env, path, status)) return err;
    std::array<jlong, FACTS_LONGS> longs;
    to_facts_record(status, longs.data());
    env->SetLongArrayRegion(record, 0, FACTS_LONGS, longs.data());
    return 0;
}

jint set_mode(JNIEnv *env, PathArg path, jint mode) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    const ModeWrite write = write_mode_at(buffer.data(), static_cast<mode_t>(mode) & MODE_BITS);
    return write.rc == 0 ? 0 : mode_failure(write);
}

jint set_permission_bits(JNIEnv *env, PathArg path, jint permissions) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    // The file is held, so that the set-id and sticky bits kept are those of
    // the file whose mode is written, whatever its path names meanwhile.
    const Descriptor file(
        retry_eintr([&] { return ::open(buffer.data(), O_PATH | O_NOFOLLOW | O_CLOEXEC); }));
    if (!file.valid()) return failure();
    FileStatus status;
    if (retry_eintr([&] { return descriptor_status(file.get(), status); }) != 0) return failure();
    if (S_ISLNK(status.st_mode)) return EOPNOTSUPP;
    const mode_t mode =
        (status.st_mode & SPECIAL_BITS) | (static_cast<mode_t>(permissions) & PERMISSION_BITS);
    const ModeWrite write = write_mode_of(file.get(), mode);
    return write.rc == 0 ? 0 : mode_failure(write);
}

jint set_owner_ids(JNIEnv *env, PathArg path, jint uid, jint gid) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    // -1 leaves that id as it is at the moment of the change.
    const auto owner = static_cast<uid_t>(uid);
    const auto group = static_cast<gid_t>(gid);
    if (retry_eintr([&] { return ::lchown(buffer.data(), owner, group); }) != 0) return failure();
    return 0;
}

jint set_times(JNIEnv *env, PathArg path, jlongArray times) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    // Access then modification time, seconds and nanoseconds; a negative
    // nanosecond count leaves that time as it is.
    std::array<jlong, 4> given;
    env->GetLongArrayRegion(times, 0, 4, given.data());
    KernelTimespec spec[2] = {};
    for (std::size_t i = 0; i < 2; ++i) {
        spec[i].tv_sec = given[2 * i];
        spec[i].tv_nsec = given[2 * i + 1] < 0 ? UTIME_OMIT : given[2 * i + 1];
    }
    if (retry_eintr([&] { return set_link_times(buffer.data(), spec); }) != 0) return failure();
    return 0;
}

jint create_link(JNIEnv *env, PathArg link, PathArg target) noexcept {
    PathBuffer from;
    PathBuffer to;
    const CodeSet codeset = locale_code_set();
    if (const jint taken = take_path(env, link, from, codeset)) return taken;
    if (const jint taken = take_path(env, target, to, codeset)) return taken;
    if (retry_eintr([&] { return ::symlink(to.data(), from.data()); }) != 0) return failure();
    return 0;
}

jint read_space(JNIEnv *env, PathArg path, jlongArray sizes) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    struct statfs64 record;
    if (retry_eintr([&] { return ::statfs64(buffer.data(), &record); }) != 0) return failure();
    // Linux counts blocks in fragments; f_bsize is only the preferred transfer size.
    const auto unit =
        static_cast<std::uint64_t>(record.f_frsize != 0 ? record.f_frsize : record.f_bsize);
    // Sizes in bytes, then the file (inode) slots and the free ones, from the one call.
    const std::array<jlong, 5> figures{
        static_cast<jlong>(unit * record.f_blocks), static_cast<jlong>(unit * record.f_bfree),
        static_cast<jlong>(unit * record.f_bavail), static_cast<jlong>(record.f_files),
        static_cast<jlong>(record.f_ffree),
    };
    env->SetLongArrayRegion(sizes, 0, static_cast<jsize>(figures.size()), figures.data());
    return 0;
}

jbyteArray read_link(JNIEnv *env, PathArg path, jintArray errnum) noexcept {
    PathBuffer buffer;
    jint err = take_path(env, path, buffer);
    if (err == JNI_PENDING) return nullptr;
    PathBuffer text;
    if (err == 0) {
        const ssize_t count =
            retry_eintr([&] { return ::readlink(buffer.data(), text.data(), text.size()); });
        if (count >= 0 && static_cast<std::size_t>(count) < text.size())
            return new_byte_array(env, text.data(), static_cast<std::size_t>(count));
        // A text that fills the buffer may be longer than it.
        err = count < 0 ? failure() : ENAMETOOLONG;
    }
    store_errno(env, errnum, err);
    return nullptr;
}

jbyteArray mount_table(JNIEnv *env, jintArray errnum) noexcept {
    WholeFile table;
    const jint err = read_whole(MOUNT_TABLE, table);
    if (err == 0) return new_byte_array(env, table.bytes.get(), table.size);
    store_errno(env, errnum, err);
    return nullptr;
}

jlong look_up_id(JNIEnv *env, jstring text, jbyteArray bytes, jboolean group) noexcept {
    std::array<char, ORVANE_NAME_BUFFER_SIZE> name;
    if (bytes != nullptr) {
        // The name's bytes as given; one the buffer cannot hold whole names no entry.
        const jsize count = env->GetArrayLength(bytes);
        if (count < 0 || static_cast<std::size_t>(count) >= name.size()) return -1;
        env->GetByteArrayRegion(bytes, 0, count, reinterpret_cast<jbyte *>(name.data()));
        name[static_cast<std::size_t>(count)] = '\0';
    } else {
        const Intake intake = intake_string(env, name.data(), text, name.size(), locale_code_set());
        // A cut text is never looked up: its first bytes could name another entry.
        if (intake != Intake::whole) return -1;
    }
    const OwnerText owner = classify_owner_text(name.data());
    if (owner.kind == OwnerTextKind::id) return owner.id;
    std::uint32_t id = 0;
    if (id_of(group ? Owner::group : Owner::user, name.data(), id)) return id;
    return -1;
}

jstring name_of_id(JNIEnv *env, jint id, jboolean group) noexcept {
    LookupBuffer buffer;
    const char *name =
        name_of(group ? Owner::group : Owner::user, static_cast<std::uint32_t>(id), buffer);
    if (name == nullptr) return nullptr;
    std::array<char, utf8_capacity(ORVANE_NAME_BUFFER_SIZE - 1)> text;
    return new_java_string(
        env, to_utf8_or_raw(name, ORVANE_NAME_BUFFER_SIZE, text.data(), locale_code_set()));
}

jstring errno_name_of(JNIEnv *env, jint errnum) noexcept {
    const char *name = errno_name(errnum);
    return name != nullptr ? new_java_string(env, name) : nullptr;
}

jstring errno_text_of(JNIEnv *env, jint errnum) noexcept {
    // The text is copied into the Java string at once; strerror's own buffer
    // (for a number it has no text for) belongs to this thread.
    std::array<char, utf8_capacity(ORVANE_NAME_BUFFER_SIZE - 1)> text;
    return new_java_string(env, to_utf8_or_raw(std::strerror(errnum), ORVANE_NAME_BUFFER_SIZE,
                                               text.data(), locale_code_set()));
}

}  // namespace orvane
