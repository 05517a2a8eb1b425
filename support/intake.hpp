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

// The natives' own intake of a path (or any other text) from a non-null Java
// string: the same bytes in dest, the same log lines and the same result as
// intake_string, without borrowing the string's bytes from the virtual machine.
// Its UTF-16 units are copied onto the stack (GetStringRegion) and encoded
// straight into dest where the code set passes text through. A string of more
// than INTAKE_UNITS units, which no buffer of the natives holds whole, takes
// intake_string's way. codeset is the call's own, asked once.
inline constexpr std::size_t INTAKE_UNITS = 4096;
Intake intake_text(JNIEnv *env, jstring string, char *dest, std::size_t len,
                   const CodeSet &codeset) noexcept;

}  // namespace orvane
