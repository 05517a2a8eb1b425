// The entry points of com.tarn.io.file.UnixOrvane's native methods: each opens
// the entry/exit log scope under its own name (__func__) and hands the call to
// the unit that does the work (permissions, ownership, symlinks, file_systems).
//
// The prototypes are those javac generates from UnixOrvane.java (-h), so a
// native whose name or signature no longer matches its Java declaration fails
// the build. They carry no noexcept, and a definition may not add one to a
// declaration without it; the natives cannot throw all the same: the library
// is built with -fno-exceptions and everything they call is noexcept.
#include <jni.h>
#include <sys/stat.h>

#include "UnixOrvane_permshelper.h"
#include "com_tarn_io_file_UnixOrvane.h"
#include "file_systems.hpp"
#include "log_scope.hpp"
#include "mode_classes.hpp"
#include "ownership.hpp"
#include "permissions.hpp"
#include "symlinks.hpp"

using namespace orvane;

extern "C" {

// ---- Permission reads

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_getUserPermissions(JNIEnv *env, jclass,
                                                                           jstring path) {
    // __func__ is the full JNI symbol, so the entry line reads "> entering:
    // [Java_com_tarn_io_file_UnixOrvane_getUserPermissions]". The three reads differ only in the
    // class constant; in mode 0754 the user's triplet is 7 (4 + 2 + 1).
    return in_log_scope(__func__, read_triplet, env, path, USER_BITS);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_getGroupPermissions(JNIEnv *env, jclass,
                                                                            jstring path) {
    // In mode 0754 the group's triplet is 5, read and execute.
    return in_log_scope(__func__, read_triplet, env, path, GROUP_BITS);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_getWorldPermissions(JNIEnv *env, jclass,
                                                                            jstring path) {
    // In mode 0754 the world's triplet is 4, read only.
    return in_log_scope(__func__, read_triplet, env, path, WORLD_BITS);
}

// ---- Permission updates

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setUserPermissions(JNIEnv *env, jclass,
                                                                           jstring path,
                                                                           jint triplet) {
    // The class is chosen by passing its updater as a function pointer. The updater changes only a
    // mode_t in memory, so access to the file itself is left to update_class. With triplet 7, a
    // working mode of 0644 becomes 0744.
    in_log_scope(__func__, update_class, env, path, UnixOrvane_setUserPermissions, triplet);
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setGroupPermissions(JNIEnv *env, jclass,
                                                                            jstring path,
                                                                            jint triplet) {
    // The updater replaces the group's three bits and leaves the other classes alone: triplet 6
    // turns 0644 into 0664.
    in_log_scope(__func__, update_class, env, path, UnixOrvane_setGroupPermissions, triplet);
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setWorldPermissions(JNIEnv *env, jclass,
                                                                            jstring path,
                                                                            jint triplet) {
    // The updater uses only the three lowest bits of the triplet, so 13 (binary 1101) counts as 5
    // and turns 0640 into 0645.
    in_log_scope(__func__, update_class, env, path, UnixOrvane_setWorldPermissions, triplet);
}

// This sets all three classes in one call, where the single setters would take three. The triplets
// share one type, so their order matters: 7, 5, 0 stands for 0750, while 0, 5, 7 would stand for
// 0057.
JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setPermissions(JNIEnv *env, jclass,
                                                                       jstring path, jint user,
                                                                       jint group, jint world) {
    in_log_scope(__func__, update_classes, env, path, user, group, world);
}

// ---- Set-id and sticky bits

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_isSetUIDBit(JNIEnv *env, jclass,
                                                                    jstring path) {
    // S_ISUID (04000) lies above the nine permission bits, so the triplet reads do not show it:
    // 04755 and 0755 both have the triplets 7, 5, 5.
    return in_log_scope(__func__, test_special_bit, env, path, S_ISUID);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_isSetGIDBit(JNIEnv *env, jclass,
                                                                    jstring path) {
    // The set-group-id bit is 02000, as in mode 02755.
    return in_log_scope(__func__, test_special_bit, env, path, S_ISGID);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_isSetStickyBit(JNIEnv *env, jclass,
                                                                       jstring path) {
    // The sticky bit is 01000, as in the mode 01777 usual for /tmp.
    return in_log_scope(__func__, test_special_bit, env, path, S_ISVTX);
}

// The name is close to isSetUIDBit, but this one changes the file and returns nothing. The on
// value is passed to set_special_bit as it came from Java.
JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setUIDBit(JNIEnv *env, jclass, jstring path,
                                                                  jint on) {
    in_log_scope(__func__, set_special_bit, env, path, S_ISUID, on);
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setGIDBit(JNIEnv *env, jclass, jstring path,
                                                                  jint on) {
    in_log_scope(__func__, set_special_bit, env, path, S_ISGID, on);
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setStickyBit(JNIEnv *env, jclass,
                                                                     jstring path, jint on) {
    in_log_scope(__func__, set_special_bit, env, path, S_ISVTX, on);
}

// ---- Ownership

JNIEXPORT jstring JNICALL Java_com_tarn_io_file_UnixOrvane_getFileOwner(JNIEnv *env, jclass,
                                                                        jstring path) {
    // Owner::user and Owner::group let one worker serve both halves of a file's ownership, for
    // reading here and for changing below.
    return in_log_scope(__func__, read_owner, env, path, Owner::user);
}

JNIEXPORT jstring JNICALL Java_com_tarn_io_file_UnixOrvane_getFileGroup(JNIEnv *env, jclass,
                                                                        jstring path) {
    return in_log_scope(__func__, read_owner, env, path, Owner::group);
}

// The path and the name are both jstrings, so exchanging them would compile; the path must stay
// first.
JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setFileOwner(JNIEnv *env, jclass,
                                                                     jstring path, jstring user) {
    in_log_scope(__func__, change_owner, env, path, user, Owner::user);
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setFileGroup(JNIEnv *env, jclass,
                                                                     jstring path, jstring group) {
    // The name and the Owner value have to agree: with Owner::user here, a group's name would be
    // treated as a user's.
    in_log_scope(__func__, change_owner, env, path, group, Owner::group);
}

// ---- Symbolic links

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_isSymLink(JNIEnv *env, jclass,
                                                                  jstring path) {
    return in_log_scope(__func__, is_symlink, env, path);
}

// The target comes back as a Java string, whereas PosixNative's readLink returns its bytes.
JNIEXPORT jstring JNICALL Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(JNIEnv *env, jclass,
                                                                           jstring path) {
    return in_log_scope(__func__, read_symlink, env, path);
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_createSymLink(JNIEnv *env, jclass,
                                                                      jstring link,
                                                                      jstring target) {
    // The link comes before the target, the reverse of the symlink system call, which takes the
    // target first.
    in_log_scope(__func__, create_symlink, env, link, target);
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_symlinkDelete(JNIEnv *env, jclass,
                                                                      jstring path) {
    in_log_scope(__func__, delete_symlink, env, path);
}

// ---- File-system queries

JNIEXPORT jobjectArray JNICALL Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems(JNIEnv *env,
                                                                                      jclass) {
    // An empty mount table gives null with no exception pending, so a Java caller has to allow for
    // null. Any non-zero status raises the I/O exception, and that includes status 7, where a
    // partial list exists but is dropped rather than returned as if complete.
    return in_log_scope(__func__, mounted_file_systems, env);
}

JNIEXPORT jlong JNICALL Java_com_tarn_io_file_UnixOrvane_getFreeSpace(JNIEnv *env, jclass,
                                                                      jstring path) {
    // A result of 0 has three meanings: a null path, a failure with its exception pending, or a
    // file system with nothing free. Otherwise it is blocks times block size: 250 free blocks of
    // 4096 bytes give 1024000.
    return in_log_scope(__func__, free_space, env, path);
}

JNIEXPORT jlong JNICALL Java_com_tarn_io_file_UnixOrvane_getFileSystemSize(JNIEnv *env, jclass,
                                                                           jstring path) {
    // It follows the same route as getFreeSpace through query_space, with the FILE_SYSTEM_SIZE
    // entry supplying the query and the debug text, so null paths and failures end in the same
    // way.
    return in_log_scope(__func__, file_system_size, env, path);
}

}  // extern "C"
