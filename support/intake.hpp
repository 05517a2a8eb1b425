// Internal form of the Java string and byte-array intake: it also tells the
// natives whether the buffer holds the whole text.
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

// How the intake has the virtual machine hand it a string's text.
enum class Fetch {
    // GetStringUTFChars and its release: the exported intake's way.
    borrow,
    // GetStringLength, then the string's UTF-16 units copied onto the stack
    // (GetStringRegion) and encoded there: no heap block in the virtual
    // machine. A string of more than INTAKE_UNITS units, which no buffer of
    // the natives holds whole, is borrowed.
    copy,
};
inline constexpr std::size_t INTAKE_UNITS = 4096;

// The one intake of a non-null Java string: its text into dest in the code
// set, or its UTF-8 bytes as they are where the conversion fails. Both ways of
// fetching it give the same bytes, the same result and the same log lines.
// The natives' own buffers need no zero fill behind the text (Fill::none); the
// exported intake keeps the copy rule's (Fill::zeros). codeset is the call's
// own, asked once.
Intake intake_string(JNIEnv *env, char *dest, jstring string, std::size_t len, Fill fill,
                     const CodeSet &codeset, Fetch fetch) noexcept;

// The natives' form: no zero fill, the units copied.
Intake intake_string(JNIEnv *env, char *dest, jstring string, std::size_t len,
                     const CodeSet &codeset) noexcept;

Intake intake_array(JNIEnv *env, char *dest, jbyteArray array, std::size_t len,
                    Fill fill = Fill::none) noexcept;

}  // namespace orvane
