// Reading and changing the owning user or group of a file, never through a
// final symbolic link.
#pragma once

#include <jni.h>

#include "user_db.hpp"

namespace orvane {

// The name of the file's owner (or group), or its id in decimal when the
// database has no entry; null after an exception.
jstring read_owner(JNIEnv *env, jstring path, Owner which) noexcept;

// Gives the file to the user (or group) named by text, a name or a decimal id,
// leaving the other id untouched (a concurrent change of it stands).
void change_owner(JNIEnv *env, jstring path, jstring text, Owner which) noexcept;

}  // namespace orvane
