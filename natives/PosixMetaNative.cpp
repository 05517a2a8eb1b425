// The entry points of com.tarn.io.file.PosixMetaNative's natives, each inside
// the entry/exit log scope of its own name, handing the call to posix_meta.
// The prototypes are javac's (com_tarn_io_file_PosixMetaNative.h).
#include <jni.h>

#include "com_tarn_io_file_PosixMetaNative.h"
#include "log_scope.hpp"
#include "posix_meta.hpp"

using namespace orvane;

extern "C" {

JNIEXPORT jbyteArray JNICALL Java_com_tarn_io_file_PosixMetaNative_attributeNames(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jint links, jintArray errnum) {
    return in_log_scope(__func__, list_attribute_names, env, dirfd, path, links, errnum);
}

JNIEXPORT jbyteArray JNICALL
Java_com_tarn_io_file_PosixMetaNative_attribute(JNIEnv *env, jclass, jint dirfd, jbyteArray path,
                                                jint links, jbyteArray name, jintArray errnum) {
    return in_log_scope(__func__, attribute_value, env, dirfd, path, links, name, errnum);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixMetaNative_setAttribute(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jint links, jbyteArray name, jbyteArray value,
    jint flags) {
    return in_log_scope(__func__, set_attribute, env, dirfd, path, links, name, value, flags);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixMetaNative_removeAttribute(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jint links, jbyteArray name) {
    return in_log_scope(__func__, remove_attribute_of, env, dirfd, path, links, name);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixMetaNative_inodeFlags(JNIEnv *env, jclass,
                                                                        jint dirfd, jbyteArray path,
                                                                        jint links,
                                                                        jintArray flags) {
    return in_log_scope(__func__, inode_flags_of, env, dirfd, path, links, flags);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixMetaNative_setInodeFlags(JNIEnv *env, jclass,
                                                                           jint dirfd,
                                                                           jbyteArray path,
                                                                           jint links, jint flags) {
    return in_log_scope(__func__, set_inode_flags_of, env, dirfd, path, links, flags);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixMetaNative_setMode(JNIEnv *env, jclass,
                                                                     jint dirfd, jbyteArray path,
                                                                     jint links, jint mode) {
    return in_log_scope(__func__, set_mode_of, env, dirfd, path, links, mode);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixMetaNative_setTimes(JNIEnv *env, jclass,
                                                                      jint dirfd, jbyteArray path,
                                                                      jint links,
                                                                      jlongArray times) {
    return in_log_scope(__func__, set_times_of, env, dirfd, path, links, times);
}

}  // extern "C"
