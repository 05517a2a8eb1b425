// Internal form of the Java string intake: it also tells the natives whether
// the buffer holds the whole text.
#pragma once

#include <jni.h>

#include <cstddef>

#include "strutil_internal.hpp"

namespace orvane {

enum class Intake {
    whole,       // the buffer holds the whole text
    cut,         // the text did not fit; the buffer holds a cut copy
    jni_failed,  // the virtual machine gave no bytes; its error is pending
};

// The natives' own buffers need no zero fill behind the text (Fill::none);
// the exported intake functions keep the copy rule's (Fill::zeros).
Intake intake_string(JNIEnv *env, char *dest, jstring string, std::size_t len,
                     Fill fill = Fill::none) noexcept;
Intake intake_array(JNIEnv *env, char *dest, jbyteArray array, std::size_t len,
                    Fill fill = Fill::none) noexcept;

}  // namespace orvane
