// The native methods, declared weak: a test program links and runs whether or
// not a native is built, and a missing one is a test failure (REQUIRE_NATIVE), not a
// link error of the whole program.
#pragma once

#include <jni.h>

#define ORVANE_WEAK __attribute__((weak))

extern "C" {
ORVANE_WEAK jint Java_com_tarn_io_file_UnixOrvane_getUserPermissions(JNIEnv *, jclass, jstring);
ORVANE_WEAK void Java_com_tarn_io_file_UnixOrvane_setUserPermissions(JNIEnv *, jclass, jstring, jint);
ORVANE_WEAK jstring Java_com_tarn_io_file_UnixOrvane_getFileOwner(JNIEnv *, jclass, jstring);
ORVANE_WEAK void Java_com_tarn_io_file_UnixOrvane_setFileOwner(JNIEnv *, jclass, jstring, jstring);
ORVANE_WEAK void Java_com_tarn_io_file_UnixOrvane_setFileGroup(JNIEnv *, jclass, jstring, jstring);
ORVANE_WEAK jstring Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(JNIEnv *, jclass, jstring);
ORVANE_WEAK void Java_com_tarn_io_file_UnixOrvane_createSymLink(JNIEnv *, jclass, jstring, jstring);
ORVANE_WEAK void Java_com_tarn_io_file_UnixOrvane_symlinkDelete(JNIEnv *, jclass, jstring);
ORVANE_WEAK jobjectArray Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems(JNIEnv *, jclass);
ORVANE_WEAK jlong Java_com_tarn_io_file_UnixOrvane_getFreeSpace(JNIEnv *, jclass, jstring);
ORVANE_WEAK jlong Java_com_tarn_io_file_UnixOrvane_getFileSystemSize(JNIEnv *, jclass, jstring);
}

// Ends the test with a failure when the native is not built.
#define REQUIRE_NATIVE(name)                                                                 \
    do {                                                                                     \
        if (&Java_com_tarn_io_file_UnixOrvane_##name == nullptr)                             \
            FAIL() << "the native " #name " is not in the library";                          \
    } while (0)
