// The PosixNative natives: the Java arguments taken in, one call of the Unix
// layer (one system call, or the fewest the kernel allows), the errno handed
// back as an int.
#include "posix_files.hpp"

#include <fcntl.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "Orvane_constants.h"
#include "errno_names.hpp"
#include "errno_result.hpp"
#include "facts_record.hpp"
#include "file_ops.hpp"
#include "intake.hpp"
#include "kernel_stat.hpp"
#include "kernel_times.hpp"
#include "links.hpp"
#include "mount_table.hpp"
#include "mutf8.hpp"
#include "path_intake.hpp"
#include "space.hpp"
#include "strutil_internal.hpp"
#include "user_db.hpp"

namespace orvane {
namespace {

// Takes a path in: its bytes by the one byte intake, or the text by the
// library's intake. 0, ENAMETOOLONG for a text the buffer cannot hold whole,
// an errno of the byte intake, or JNI_PENDING.
jint take_path(JNIEnv *env, PathArg path, PathBuffer &into, const CodeSet &codeset) noexcept {
    if (path.bytes != nullptr) return take_bytes(env, path.bytes, into);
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

// A byte array of count bytes from data; null with the error pending.
jbyteArray new_byte_array(JNIEnv *env, const char *data, std::size_t count) noexcept {
    const jbyteArray array = env->NewByteArray(static_cast<jsize>(count));
    if (array != nullptr)
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(count),
                                reinterpret_cast<const jbyte *>(data));
    return array;
}

}  // namespace

jint read_facts(JNIEnv *env, PathArg path, jlongArray record) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    FactsStatus status;
    if (const int err = read_facts_status(AT_FDCWD, buffer.data(), status, 0)) return err;
    std::array<jlong, FACTS_LONGS> longs;
    to_facts_record(status, longs.data());
    env->SetLongArrayRegion(record, 0, FACTS_LONGS, longs.data());
    return 0;
}

jint set_mode(JNIEnv *env, PathArg path, jint mode) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    return set_mode_at(AT_FDCWD, buffer.data(), static_cast<mode_t>(mode));
}

jint set_permission_bits(JNIEnv *env, PathArg path, jint permissions) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    return set_permissions_of(buffer.data(), static_cast<mode_t>(permissions));
}

jint set_owner_ids(JNIEnv *env, PathArg path, jint uid, jint gid) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    // -1 leaves that id as it is at the moment of the change.
    return set_owner_of(buffer.data(), static_cast<uid_t>(uid), static_cast<gid_t>(gid));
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
    return set_times_of(buffer.data(), spec);
}

jint create_link(JNIEnv *env, PathArg link, PathArg target) noexcept {
    PathBuffer from;
    PathBuffer to;
    const CodeSet codeset = locale_code_set();
    if (const jint taken = take_path(env, link, from, codeset)) return taken;
    if (const jint taken = take_path(env, target, to, codeset)) return taken;
    return make_symlink(to.data(), from.data());
}

jint read_space(JNIEnv *env, PathArg path, jlongArray sizes) noexcept {
    PathBuffer buffer;
    if (const jint taken = take_path(env, path, buffer)) return taken;
    FileSystemSpace space;
    if (const int err = file_system_space(buffer.data(), space)) return err;
    // Sizes in bytes, then the file (inode) slots and the free ones, from the one call.
    const std::array<jlong, 5> figures{
        static_cast<jlong>(space.bytes(space.blocks)),
        static_cast<jlong>(space.bytes(space.free)),
        static_cast<jlong>(space.bytes(space.available)),
        static_cast<jlong>(space.files),
        static_cast<jlong>(space.free_files),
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
        const LinkText read = read_link_at(AT_FDCWD, buffer.data(), text);
        if (read.err == 0) return new_byte_array(env, text.data(), read.length);
        err = read.err;
    }
    put_errno(env, errnum, err);
    return nullptr;
}

jbyteArray mount_table(JNIEnv *env, jintArray errnum) noexcept {
    WholeFile table;
    MountFormat format = MountFormat::mountinfo;
    const int err = read_mount_table(table, format);
    if (err == 0) {
        // errnum[1]: 1 for mountinfo's lines, 0 for the four fields of the older table.
        const jint info = format == MountFormat::mountinfo ? 1 : 0;
        if (errnum != nullptr && env->GetArrayLength(errnum) > 1)
            env->SetIntArrayRegion(errnum, 1, 1, &info);
        return new_byte_array(env, table.bytes.get(), table.size);
    }
    put_errno(env, errnum, err);
    return nullptr;
}

jlong look_up_id(JNIEnv *env, jstring text, jbyteArray bytes, jboolean group) noexcept {
    std::array<char, ORVANE_NAME_BUFFER_SIZE> name;
    if (bytes != nullptr) {
        // The name's bytes as given: bytes the intake refuses name no entry.
        if (take_bytes(env, bytes, name) != 0) return -1;
    } else {
        const Intake intake = intake_string(env, name.data(), text, name.size(), locale_code_set());
        // A cut text is never looked up: its first bytes could name another entry.
        if (intake != Intake::whole) return -1;
    }
    const OwnerId owner = owner_id_of(group ? Owner::group : Owner::user, name.data());
    return owner.found ? jlong{owner.id} : jlong{-1};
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
