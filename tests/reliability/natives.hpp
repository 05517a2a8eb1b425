// The native methods, declared weak: a test program links and runs whether or
// not a native is built, and a missing one is a test failure (REQUIRE_NATIVE), not a
// link error of the whole program.
#pragma once

#include <jni.h>

#include "com_tarn_io_file_UnixOrvane.h"

#pragma weak Java_com_tarn_io_file_UnixOrvane_getUserPermissions
#pragma weak Java_com_tarn_io_file_UnixOrvane_setUserPermissions
#pragma weak Java_com_tarn_io_file_UnixOrvane_getFileOwner
#pragma weak Java_com_tarn_io_file_UnixOrvane_setFileOwner
#pragma weak Java_com_tarn_io_file_UnixOrvane_setFileGroup
#pragma weak Java_com_tarn_io_file_UnixOrvane_getSymLinkValue
#pragma weak Java_com_tarn_io_file_UnixOrvane_createSymLink
#pragma weak Java_com_tarn_io_file_UnixOrvane_symlinkDelete
#pragma weak Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems
#pragma weak Java_com_tarn_io_file_UnixOrvane_getFreeSpace
#pragma weak Java_com_tarn_io_file_UnixOrvane_getFileSystemSize

// Ends the test with a failure when the native is not built.
#define REQUIRE_NATIVE(name)                                        \
    do {                                                            \
        if (&Java_com_tarn_io_file_UnixOrvane_##name == nullptr)    \
            FAIL() << "the native " #name " is not in the library"; \
    } while (0)
