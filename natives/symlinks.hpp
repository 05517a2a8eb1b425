// Symbolic links: test, read, create, delete. None of them follows a link.
#pragma once

#include <jni.h>

namespace orvane {

jint is_symlink(JNIEnv *env, jstring path) noexcept;
// The link's text for Java; null after an exception.
jstring read_symlink(JNIEnv *env, jstring path) noexcept;
// Makes a link at link whose text is target; an existing entry at link stays.
void create_symlink(JNIEnv *env, jstring link, jstring target) noexcept;
// Removes the entry at path with unlink.
void delete_symlink(JNIEnv *env, jstring path) noexcept;

}  // namespace orvane
