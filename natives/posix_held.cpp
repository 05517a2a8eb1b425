// The natives of PosixHeldNative: hard links, status and file system facts
// read from the one descriptor a name's resolution gives (unix/held_file), and
// a rename. Each entry point is inside the entry/exit log scope of its own
// name and returns 0 or the errno (errno_result.hpp); Java builds the
// exception.
#include <jni.h>

#include <array>
#include <cerrno>

#include "com_tarn_io_file_PosixHeldNative.h"
#include "errno_result.hpp"
#include "facts_record.hpp"
#include "file_ops.hpp"
#include "held_file.hpp"
#include "log_scope.hpp"
#include "path_buffer.hpp"
#include "path_intake.hpp"

namespace orvane {
namespace {

inline constexpr int FILE_SYSTEM_LONGS = 11;
inline constexpr int STATUS_LONGS = FACTS_LONGS + 4;

// Writes st to record (FACTS_LONGS long at least); EINVAL for a short one.
jint put_facts(JNIEnv *env, jlongArray record, const FileStatus &st) noexcept {
    FactsStatus status;
    to_facts_status(st, status);
    std::array<jlong, FACTS_LONGS> facts;
    to_facts_record(status, facts.data());
    env->SetLongArrayRegion(record, 0, FACTS_LONGS, facts.data());
    return 0;
}

bool fits(JNIEnv *env, jlongArray record, jsize longs) noexcept {
    return record != nullptr && env->GetArrayLength(record) >= longs;
}

jint hard_link(JNIEnv *env, jbyteArray target, jbyteArray link, jboolean follow,
               jlongArray record) noexcept {
    PathBuffer from;
    PathBuffer to;
    if (const int err = take_bytes(env, target, from)) return err;
    if (const int err = take_bytes(env, link, to)) return err;
    if (!fits(env, record, FACTS_LONGS)) return EINVAL;
    FileStatus st;
    if (const int err = make_hard_link(from.data(), to.data(), follow == JNI_TRUE, st)) return err;
    return put_facts(env, record, st);
}

// The status of the file held: path's (a final link followed where follow
// says), or with a null path the descriptor fd's; the facts record, then from
// the same descriptor the birth time (seconds, nanoseconds, 1 where known) and
// the preferred I/O size.
jint held_status(JNIEnv *env, jbyteArray path, jint fd, jboolean follow,
                 jlongArray record) noexcept {
    if (!fits(env, record, STATUS_LONGS)) return EINVAL;
    Descriptor file;
    FileStatus st;
    int held = fd;
    if (path != nullptr) {
        PathBuffer name;
        if (const int err = take_bytes(env, path, name)) return err;
        if (const int err = hold_file(AT_FDCWD, name.data(), file, st, follow == JNI_TRUE))
            return err;
        held = file.get();
    } else if (const int err = status_of_descriptor(fd, st)) {
        return err;
    }
    BirthTime birth;
    if (const int err = birth_time_at(held, "", AT_EMPTY_PATH, birth)) return err;
    FactsStatus status;
    to_facts_status(st, status);
    if (birth.known) {
        status.btime.tv_sec = birth.seconds;
        status.btime.tv_nsec = birth.nanoseconds;
        status.birth_known = true;
    }
    std::array<jlong, STATUS_LONGS> longs;
    to_facts_record(status, longs.data());
    longs[FACTS_LONGS] = birth.seconds;
    longs[FACTS_LONGS + 1] = birth.nanoseconds;
    longs[FACTS_LONGS + 2] = birth.known ? 1 : 0;
    longs[FACTS_LONGS + 3] = birth.io_block;
    env->SetLongArrayRegion(record, 0, STATUS_LONGS, longs.data());
    return 0;
}

jint file_system(JNIEnv *env, jbyteArray path, jlongArray record) noexcept {
    PathBuffer name;
    if (const int err = take_bytes(env, path, name)) return err;
    if (!fits(env, record, FILE_SYSTEM_LONGS)) return EINVAL;
    FileSystemFacts fs;
    if (const int err = file_system_facts(name.data(), fs)) return err;
    const std::array<jlong, FILE_SYSTEM_LONGS> longs{fs.type,
                                                     fs.block_size,
                                                     fs.fragment_size,
                                                     static_cast<jlong>(fs.blocks),
                                                     static_cast<jlong>(fs.free),
                                                     static_cast<jlong>(fs.available),
                                                     static_cast<jlong>(fs.files),
                                                     static_cast<jlong>(fs.free_files),
                                                     static_cast<jlong>(fs.id),
                                                     fs.name_length,
                                                     fs.flags};
    env->SetLongArrayRegion(record, 0, FILE_SYSTEM_LONGS, longs.data());
    return 0;
}

jint unlink_entry(JNIEnv *env, jbyteArray path) noexcept {
    PathBuffer name;
    if (const int err = take_bytes(env, path, name)) return err;
    return remove_entry(name.data());
}

jint rename_to(JNIEnv *env, jbyteArray from, jbyteArray to) noexcept {
    PathBuffer source;
    PathBuffer target;
    if (const int err = take_bytes(env, from, source)) return err;
    if (const int err = take_bytes(env, to, target)) return err;
    return rename_entry(source.data(), target.data());
}

}  // namespace
}  // namespace orvane

using namespace orvane;

extern "C" {

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixHeldNative_hardLink(
    JNIEnv *env, jclass, jbyteArray target, jbyteArray link, jboolean follow, jlongArray record) {
    return in_log_scope(__func__, hard_link, env, target, link, follow, record);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixHeldNative_status(JNIEnv *env, jclass,
                                                                    jbyteArray path, jint fd,
                                                                    jboolean follow,
                                                                    jlongArray record) {
    return in_log_scope(__func__, held_status, env, path, fd, follow, record);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixHeldNative_fileSystem(JNIEnv *env, jclass,
                                                                        jbyteArray path,
                                                                        jlongArray record) {
    return in_log_scope(__func__, file_system, env, path, record);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixHeldNative_unlink(JNIEnv *env, jclass,
                                                                    jbyteArray path) {
    return in_log_scope(__func__, unlink_entry, env, path);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixHeldNative_rename(JNIEnv *env, jclass,
                                                                    jbyteArray from,
                                                                    jbyteArray to) {
    return in_log_scope(__func__, rename_to, env, from, to);
}

}  // extern "C"
