// The natives' one intake of the Java texts they are handed (paths, and the
// owner text of an ownership change). For every native the same sequence:
// a null argument raises, each text is taken in (intake_string), the native's
// debug line names them, and a path cut short raises the not-found exception
// with ENAMETOOLONG, so that no system call sees a cut path, which could name
// another file. Inline, so that each native gets it specialised for its own
// rule (forced: left to itself the compiler calls one shared copy, a cost of
// some twenty instructions a call); the intake costs what the hand-written
// sequence cost.
#pragma once

#include <jni.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "Orvane_constants.h"
#include "Orvane_helper.h"
#include "Orvane_log.h"
#include "intake.hpp"
#include "log_switch.hpp"
#include "path_buffer.hpp"

namespace orvane {

inline constexpr const char *NULL_PATH_MESSAGE = "filename passed in was NULL.";
// What Linux answers for a path of 4096 bytes or more.
inline constexpr int PATH_TOO_LONG = ENAMETOOLONG;

// What tells one native's intake from another's.
struct IntakeRule {
    const char *null_message;       // raised as an I/O error for a null argument;
                                    // null: a null argument ends the native quietly
    const char *log_format;         // the debug line, one %s per text in order
    const char *not_found_message;  // raised for a path cut short
};

// One text to take in: the Java string, the buffer it lands in, and whether it
// is a path (a cut path raises; a cut text of another kind is the native's to
// judge, by intake).
struct TextIn {
    template <std::size_t Size>
    TextIn(jstring from, std::array<char, Size> &into, bool is_path = true) noexcept
        : string(from), buffer(into.data()), size(Size), path(is_path) {}

    jstring string;
    char *buffer;
    std::size_t size;
    bool path;
    Intake intake = Intake::whole;
};

// Raises the not-found exception of a path the intake had to cut.
inline void raise_path_too_long(JNIEnv *env, const char *not_found_message) noexcept {
    Orvane_ThrowException(env, ORVANE_FILE_NOT_FOUND, not_found_message, PATH_TOO_LONG);
}

// Takes texts in by rule, with the call's code set. False when the native is to
// end: an exception (or the virtual machine's own error) is pending, or a null
// argument of a rule without null_message.
template <class... Texts>
[[gnu::always_inline]] inline bool take_in(JNIEnv *env, const IntakeRule &rule,
                                           const CodeSet &codeset, Texts &...texts) noexcept {
    if ((... || (texts.string == nullptr))) {
        if (rule.null_message != nullptr)
            Orvane_ThrowException(env, ORVANE_IO_ERROR, rule.null_message, 0);
        return false;
    }
    // In order, and none after a failure: a JNI call with an error pending is not allowed.
    const auto take = [&](TextIn &text) {
        text.intake = intake_string(env, text.buffer, text.string, text.size, codeset);
        return text.intake != Intake::jni_failed;
    };
    if (!(... && take(texts))) return false;
    if (debug_log_on()) Orvane_log(rule.log_format, texts.buffer...);
    if ((... || (texts.path && texts.intake == Intake::cut))) {
        raise_path_too_long(env, rule.not_found_message);
        return false;
    }
    return true;
}

// The one intake of a path (or name) handed over as bytes, which go to the
// kernel as they are: copied whole into the buffer and ended with a zero byte.
// 0, or the errno the kernel would answer for them: EINVAL for a null array or
// a zero byte inside (the kernel would see a shorter path, which could name
// another file), ENOENT for an empty one, ENAMETOOLONG for one the buffer
// cannot hold with its zero.
inline int take_bytes(JNIEnv *env, jbyteArray bytes, char *into, std::size_t size) noexcept {
    if (bytes == nullptr) return EINVAL;
    const jsize length = env->GetArrayLength(bytes);
    if (length <= 0) return ENOENT;
    const auto count = static_cast<std::size_t>(length);
    if (count >= size) return ENAMETOOLONG;
    // In bounds of the array's own length, GetByteArrayRegion raises nothing.
    env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte *>(into));
    into[count] = '\0';
    return std::memchr(into, '\0', count) != nullptr ? EINVAL : 0;
}

template <std::size_t Size>
int take_bytes(JNIEnv *env, jbyteArray bytes, std::array<char, Size> &into) noexcept {
    return take_bytes(env, bytes, into.data(), Size);
}

}  // namespace orvane
