// The natives of PosixTargetNative: a file reached with a final symbolic link
// followed, held by the descriptor of that one resolution (unix/held_target),
// and changed on it. Each entry point is inside the entry/exit log scope of its
// own name; a failure is reported as an errno (errno_result.hpp), Java builds
// the exception.
#include <jni.h>

#include <array>
#include <cerrno>

#include "com_tarn_io_file_PosixTargetNative.h"
#include "descriptor.hpp"
#include "errno_result.hpp"
#include "facts_record.hpp"
#include "held_target.hpp"
#include "log_scope.hpp"
#include "path_buffer.hpp"
#include "path_intake.hpp"

namespace orvane {
namespace {

jint open_target(JNIEnv *env, jint dirfd, jbyteArray path, jlongArray record,
                 jintArray errno_out) noexcept {
    PathBuffer buffer;
    int err = take_bytes(env, path, buffer);
    if (err == 0 && (record == nullptr || env->GetArrayLength(record) < FACTS_LONGS)) err = EINVAL;
    Descriptor file;
    FactsStatus st;
    if (err == 0) err = hold_target(dirfd, buffer.data(), file, st);
    if (err != 0) {
        put_errno(env, errno_out, err);
        return -1;
    }
    std::array<jlong, FACTS_LONGS> facts;
    to_facts_record(st, facts.data());
    env->SetLongArrayRegion(record, 0, FACTS_LONGS, facts.data());
    return file.release();
}

jint set_target_mode(jint fd, jint mode) noexcept {
    return set_held_mode(fd, static_cast<mode_t>(mode));
}

jint set_target_owner(jint fd, jint uid, jint gid) noexcept {
    return set_held_owner(fd, static_cast<uid_t>(uid), static_cast<gid_t>(gid));
}

}  // namespace
}  // namespace orvane

using namespace orvane;

extern "C" {

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTargetNative_open(JNIEnv *env, jclass, jint dirfd,
                                                                    jbyteArray path,
                                                                    jlongArray record,
                                                                    jintArray errno_out) {
    return in_log_scope(__func__, open_target, env, dirfd, path, record, errno_out);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTargetNative_setMode(JNIEnv *, jclass, jint fd,
                                                                       jint mode) {
    return in_log_scope(__func__, set_target_mode, fd, mode);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixTargetNative_setOwner(JNIEnv *, jclass, jint fd,
                                                                        jint uid, jint gid) {
    return in_log_scope(__func__, set_target_owner, fd, uid, gid);
}

}  // extern "C"
