// The entry points of com.tarn.io.file.PosixNative's natives, each inside the
// entry/exit log scope of its own name, handing the call to posix_files.
// The prototypes are javac's (com_tarn_io_file_PosixNative.h), as for
// UnixOrvane's entry points.
#include <jni.h>

#include "com_tarn_io_file_PosixNative.h"
#include "log_scope.hpp"
#include "posix_files.hpp"

using namespace orvane;

extern "C" {

// The Java side must supply a record array that fits the layout in facts_record.hpp: 15 longs,
// with the mode at index 0 and the change time's nanoseconds at index 14. A new field there means
// changing PosixFacts.RECORD_LONGS too.
JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixNative_facts(JNIEnv *env, jclass, jstring path,
                                                               jbyteArray bytes,
                                                               jlongArray record) {
    // PathArg keeps the two forms of one path together, so a worker takes them as a single
    // argument. Both are handed on as JNI references; nothing is converted or checked here.
    return in_log_scope(__func__, read_facts, env, PathArg{path, bytes}, record);
}

// The mode crosses unmasked, so any limit to the chmod bits (07777) has to come from set_mode.
JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixNative_setMode(JNIEnv *env, jclass, jstring path,
                                                                 jbyteArray bytes, jint mode) {
    return in_log_scope(__func__, set_mode, env, PathArg{path, bytes}, mode);
}

// It has the same shape as setMode and differs only in the worker it names.
JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixNative_setPermissions(JNIEnv *env, jclass,
                                                                        jstring path,
                                                                        jbyteArray bytes,
                                                                        jint permissions) {
    return in_log_scope(__func__, set_permission_bits, env, PathArg{path, bytes}, permissions);
}

// Both ids are jints, so swapping them would still compile. A jint is signed: an id above
// 2147483647 arrives negative, for example 4294967294 as -2.
JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixNative_setOwner(JNIEnv *env, jclass, jstring path,
                                                                  jbyteArray bytes, jint uid,
                                                                  jint gid) {
    return in_log_scope(__func__, set_owner_ids, env, PathArg{path, bytes}, uid, gid);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixNative_setTimes(JNIEnv *env, jclass, jstring path,
                                                                  jbyteArray bytes,
                                                                  jlongArray times) {
    // Only the array reference is passed on; neither its length nor its elements are looked at
    // here.
    return in_log_scope(__func__, set_times, env, PathArg{path, bytes}, times);
}

// The link comes first and the target second. Both become PathArgs of the same type, so the
// compiler would not notice if they were exchanged.
JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixNative_createLink(JNIEnv *env, jclass,
                                                                    jstring link,
                                                                    jbyteArray link_bytes,
                                                                    jstring target,
                                                                    jbyteArray target_bytes) {
    return in_log_scope(__func__, create_link, env, PathArg{link, link_bytes},
                        PathArg{target, target_bytes});
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixNative_space(JNIEnv *env, jclass, jstring path,
                                                               jbyteArray bytes, jlongArray sizes) {
    return in_log_scope(__func__, read_space, env, PathArg{path, bytes}, sizes);
}

// The result is a byte array because a link's target is a run of bytes that need not be valid text
// in any encoding. Java passes ints by value, so errnum is an array that native code can write to.
JNIEXPORT jbyteArray JNICALL Java_com_tarn_io_file_PosixNative_readLink(JNIEnv *env, jclass,
                                                                        jstring path,
                                                                        jbyteArray bytes,
                                                                        jintArray errnum) {
    return in_log_scope(__func__, read_link, env, PathArg{path, bytes}, errnum);
}

JNIEXPORT jbyteArray JNICALL Java_com_tarn_io_file_PosixNative_mountTable(JNIEnv *env, jclass,
                                                                          jintArray errnum) {
    return in_log_scope(__func__, mount_table, env, errnum);
}

// The jlong result has room for every unsigned 32-bit id up to 4294967295, which a jint would show
// as negative. The group flag picks the database, so one native serves both kinds of name.
JNIEXPORT jlong JNICALL Java_com_tarn_io_file_PosixNative_lookUpId(JNIEnv *env, jclass,
                                                                   jstring text, jbyteArray bytes,
                                                                   jboolean group) {
    return in_log_scope(__func__, look_up_id, env, text, bytes, group);
}

// The id is a jint here although lookUpId returns a jlong, so a caller has to narrow it:
// 4294967294 is passed as -2.
JNIEXPORT jstring JNICALL Java_com_tarn_io_file_PosixNative_nameOfId(JNIEnv *env, jclass, jint id,
                                                                     jboolean group) {
    return in_log_scope(__func__, name_of_id, env, id, group);
}

// The number is an argument because the virtual machine may change errno between two native calls.
JNIEXPORT jstring JNICALL Java_com_tarn_io_file_PosixNative_errnoName(JNIEnv *env, jclass,
                                                                      jint errnum) {
    return in_log_scope(__func__, errno_name_of, env, errnum);
}

JNIEXPORT jstring JNICALL Java_com_tarn_io_file_PosixNative_errnoText(JNIEnv *env, jclass,
                                                                      jint errnum) {
    return in_log_scope(__func__, errno_text_of, env, errnum);
}

}  // extern "C"
