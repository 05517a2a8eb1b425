// How the natives of PosixNative and PosixTreeNative report a failure: as the
// errno, never negated. A native that only acts returns 0 or the errno; one
// that gives something back (a descriptor, an array) returns it, or -1 (null)
// with the errno in errno[0]. The Java side builds the exception.
#pragma once

#include <jni.h>

namespace orvane {

// What a native returns when the virtual machine's own error is pending (an
// intake that got no bytes, an array that could not be made): the call ends
// with that error raised in Java, and the result is never read.
inline constexpr jint JNI_PENDING = -1;

// Stores err in errno_out[0]; an array that is null or empty is left alone.
inline void put_errno(JNIEnv *env, jintArray errno_out, int err) noexcept {
    if (errno_out != nullptr && env->GetArrayLength(errno_out) > 0) {
        const jint value = err;
        env->SetIntArrayRegion(errno_out, 0, 1, &value);
    }
}

}  // namespace orvane
