// Reading and changing the owning user or group of a file, never through a
// final symbolic link.
#pragma once

#include <jni.h>

#include <cstdint>

#include "user_db.hpp"

namespace orvane {

enum class Owner { user, group };

// The database name of the user (or group) id, with its strings in buffer;
// null when the database has no entry.
const char *name_of(Owner which, std::uint32_t id, LookupBuffer &buffer) noexcept;

// The id of the database entry called text, if there is one.
bool id_of(Owner which, const char *text, std::uint32_t &id) noexcept;

// The name of the file's owner (or group), or its id in decimal when the
// database has no entry; null after an exception.
jstring read_owner(JNIEnv *env, jstring path, Owner which) noexcept;

// Gives the file to the user (or group) named by text, a name or a decimal id,
// leaving the other id untouched (a concurrent change of it stands).
void change_owner(JNIEnv *env, jstring path, jstring text, Owner which) noexcept;

}  // namespace orvane
