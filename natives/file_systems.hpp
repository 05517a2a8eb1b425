// The file-system queries: the mounted file systems' directories, and the free
// and total space of the file system that holds a path.
#pragma once

#include <jni.h>

namespace orvane {

// A String[] of the mount table's directories; null when the table is empty,
// or after an exception.
jobjectArray mounted_file_systems(JNIEnv *env) noexcept;

// Bytes free for an unprivileged user, and bytes in all, of path's file system;
// 0 after an exception, and for a null path (which raises nothing).
jlong free_space(JNIEnv *env, jstring path) noexcept;
jlong file_system_size(JNIEnv *env, jstring path) noexcept;

}  // namespace orvane
