// Permission reads and updates, and the set-id and sticky bits. A read lstats
// the path; an update holds the file open (never through a final link), changes
// a copy of its mode and writes it back through the descriptor.
#pragma once

#include <jni.h>
#include <sys/types.h>

#include "mode_classes.hpp"

namespace orvane {

// The class's permissions as a triplet: 4 read, 2 write, 1 execute.
jint read_triplet(JNIEnv *env, jstring path, const ClassBits &bits) noexcept;

// One class's permissions set to triplet by updater (a UnixOrvane_set*Permissions).
void update_class(JNIEnv *env, jstring path, void (*updater)(mode_t *, int), jint triplet) noexcept;
// All three classes at once.
void update_classes(JNIEnv *env, jstring path, jint user, jint group, jint world) noexcept;

// 1 when bit (S_ISUID, S_ISGID or S_ISVTX) is set, else 0.
jint test_special_bit(JNIEnv *env, jstring path, mode_t bit) noexcept;
// Sets bit when on is non-zero, else clears it.
void set_special_bit(JNIEnv *env, jstring path, mode_t bit, jint on) noexcept;

}  // namespace orvane
