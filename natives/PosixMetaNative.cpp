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
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jintArray errnum) {
    return in_log_scope(__func__, list_attribute_names, env, dirfd, path, errnum);
}

JNIEXPORT jbyteArray JNICALL Java_com_tarn_io_file_PosixMetaNative_attribute(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jbyteArray name, jintArray errnum) {
    return in_log_scope(__func__, attribute_value, env, dirfd, path, name, errnum);
}

JNIEXPORT jint JNICALL
Java_com_tarn_io_file_PosixMetaNative_setAttribute(JNIEnv *env, jclass, jint dirfd, jbyteArray path,
                                                   jbyteArray name, jbyteArray value, jint flags) {
    return in_log_scope(__func__, set_attribute, env, dirfd, path, name, value, flags);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixMetaNative_removeAttribute(JNIEnv *env, jclass,
                                                                             jint dirfd,
                                                                             jbyteArray path,
                                                                             jbyteArray name) {
    return in_log_scope(__func__, remove_attribute_of, env, dirfd, path, name);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixMetaNative_inodeFlags(JNIEnv *env, jclass,
                                                                        jint dirfd, jbyteArray path,
                                                                        jintArray flags) {
    return in_log_scope(__func__, inode_flags_of, env, dirfd, path, flags);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixMetaNative_setInodeFlags(JNIEnv *env, jclass,
                                                                           jint dirfd,
                                                                           jbyteArray path,
                                                                           jint flags) {
    return in_log_scope(__func__, set_inode_flags_of, env, dirfd, path, flags);
}

}  // extern "C"
