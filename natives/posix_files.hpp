// The work of com.tarn.io.file.PosixNative's natives: thin adapters over the
// Unix layer that report a failure as its errno (errno_result.hpp), and raise
// nothing themselves but the virtual machine's own errors.
//
// Every path comes either as a Java string (taken in by the library's intake,
// in the locale's code set) or, when the byte array is not null, as bytes that
// go to the kernel as they are (take_bytes). A path that does not fit the
// path buffer fails with ENAMETOOLONG before any system call.
#pragma once

#include <jni.h>

#include "errno_result.hpp"

namespace orvane {

struct PathArg {
    jstring text;
    jbyteArray bytes;  // not null: the path's bytes, taking precedence over text
};

// 0, an errno, or JNI_PENDING.
jint read_facts(JNIEnv *env, PathArg path, jlongArray record) noexcept;
jint set_mode(JNIEnv *env, PathArg path, jint mode) noexcept;
jint set_permission_bits(JNIEnv *env, PathArg path, jint permissions) noexcept;
jint set_owner_ids(JNIEnv *env, PathArg path, jint uid, jint gid) noexcept;
jint set_times(JNIEnv *env, PathArg path, jlongArray times) noexcept;
jint create_link(JNIEnv *env, PathArg link, PathArg target) noexcept;
jint read_space(JNIEnv *env, PathArg path, jlongArray sizes) noexcept;

// The link's stored bytes; null with the errno in errnum[0] (or with the
// virtual machine's error pending).
jbyteArray read_link(JNIEnv *env, PathArg path, jintArray errnum) noexcept;

// The text of the process's mount table as it is, with errnum[1] set to 1
// for mountinfo's lines and 0 for the older table's; null as read_link.
jbyteArray mount_table(JNIEnv *env, jintArray errnum) noexcept;

// The id that text (a decimal id or a name) names, or -1 when none does; when
// bytes is not null, the name is those bytes as they are.
jlong look_up_id(JNIEnv *env, jstring text, jbyteArray bytes, jboolean group) noexcept;
// The database name of id, or null when there is none.
jstring name_of_id(JNIEnv *env, jint id, jboolean group) noexcept;

// The errno's constant name ("ENOENT") and the C library's text for it.
jstring errno_name_of(JNIEnv *env, jint errnum) noexcept;
jstring errno_text_of(JNIEnv *env, jint errnum) noexcept;

}  // namespace orvane
