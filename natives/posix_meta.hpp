// The work of com.tarn.io.file.PosixMetaNative's natives: extended attributes
// and inode flags of a path given as bytes, which go to the kernel as they are,
// relative to the directory descriptor dirfd (AT_FDCWD for the working one),
// beneath which it is resolved, its links treated as links says (a
// PosixMetaNative LINKS_ constant; file_meta.hpp's MetaPath).
// Each reports a failure as its errno (an int the Java side builds the
// exception from) and raises nothing but the virtual machine's own errors.
#pragma once

#include <jni.h>

namespace orvane {

// The names, each ended by a zero byte; null with the errno in errnum[0] (or
// with the virtual machine's error pending).
jbyteArray list_attribute_names(JNIEnv *env, jint dirfd, jbyteArray path, jint links,
                                jintArray errnum) noexcept;
// The value; null as list_attribute_names.
jbyteArray attribute_value(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jbyteArray name,
                           jintArray errnum) noexcept;
// 0, an errno (EINVAL for a null array, or one too short for its values), or
// -1 with the virtual machine's error pending.
jint set_attribute(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jbyteArray name,
                   jbyteArray value, jint flags) noexcept;
jint remove_attribute_of(JNIEnv *env, jint dirfd, jbyteArray path, jint links,
                         jbyteArray name) noexcept;
jint inode_flags_of(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jintArray flags) noexcept;
jint set_inode_flags_of(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jint flags) noexcept;
jint set_mode_of(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jint mode) noexcept;
// The access then modification time, {seconds, nanoseconds} each (a negative
// nanosecond count leaves that time), of the file itself.
jint set_times_of(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jlongArray times) noexcept;

}  // namespace orvane
