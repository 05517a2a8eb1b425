// Java string intake, the exception raiser and the mode bit test.
#include <jni.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "Orvane_exceptions.h"
#include "Orvane_helper.h"
#include "Orvane_log.h"
#include "heap.hpp"
#include "intake.hpp"
#include "jni_scoped.hpp"
#include "log_scope.hpp"
#include "log_switch.hpp"
#include "mode_bits.hpp"
#include "mutf8.hpp"
#include "strutil_internal.hpp"

namespace {

// A borrowed text remade before its conversion: a Java string's with its
// characters above U+FFFF joined, or an array's with a zero put behind it. A
// text that does not fit here is over four times the natives' largest buffer,
// more than any code set can shrink into it.
constexpr std::size_t JOIN_BUFFER_SIZE = 4 * 4096;

struct KindRow {
    const char *java_class;
    const char *default_text;
};

// Row 0 serves every kind outside 1 to 7.
constexpr std::array<KindRow, 8> KIND_TABLE = {{
    {"com/tarn/io/file/exception/OrvaneIOException",
     "An unknown or unexpected file I/O error has occurred.  Please consult the ERRNO value for "
     "your operating-system."},
    {"com/tarn/io/file/exception/AccessDeniedException",
     "The current user does not have sufficient authority to perform the requested operation."},
    {"com/tarn/io/file/exception/FileNotFoundException",
     "The file referenced by this object does not appear to reside on disk."},
    {"com/tarn/io/file/exception/OrvaneIOException",
     "An unknown File IO error has occurred.  Please consult up the ERRNO value for your OS."},
    {"com/tarn/io/file/exception/InvalidUserException",
     "A file was attempted to be assigned to an invalid user."},
    {"com/tarn/io/file/exception/InvalidGroupException",
     "A file was attempted to be assigned to an invalid group."},
    {"com/tarn/io/file/exception/NotSupportedException",
     "The filesystem operation attempted is not supported by the underlying operating-system "
     "file-system."},
    {"java/lang/OutOfMemoryError",
     "The operating system refused to allocate any more memory to the current process.  Please "
     "free up or add memory to the system."},
}};

constexpr const char *FALLBACK_CLASS = "java/lang/Exception";
constexpr std::size_t EXCEPTION_BUFFER_SIZE = 1024;
using ExceptionBuffer = std::array<char, EXCEPTION_BUFFER_SIZE>;

void copy_terminated(ExceptionBuffer &buffer, const char *text) noexcept {
    std::strncpy(buffer.data(), text, buffer.size());
    buffer.back() = '\0';
}

std::size_t space_remaining(const ExceptionBuffer &buffer) noexcept {
    return buffer.size() - 1 - std::strlen(buffer.data());
}

}  // namespace

namespace orvane {

namespace {

constexpr const char *STRING_INTAKE_NAME = "Orvane_GetNativeStringFromJString";

// The bytes the virtual machine lent, or null with dest left empty where it
// gave none (its error is then pending).
template <class Borrowed>
const char *borrowed_text(const Borrowed &borrowed, char *dest) noexcept {
    if (borrowed) return borrowed.get();
    dest[0] = '\0';
    return nullptr;
}

// Room to remake a borrowed text in before its conversion (its surrogate
// pairs joined, or a zero byte put behind it): the stack, or a heap block for
// a text larger than that, which only a caller with a larger buffer than the
// natives' ever needs.
struct RemadeText {
    std::array<char, JOIN_BUFFER_SIZE> stack;
    HeapBytes heap;
};

// Whether a failed conversion is logged: by the string intake, not by the
// array intake.
enum class FailureLine { logged, none };

// UTF-8 text into dest in the code set, or copied as it is where that fails.
Intake convert_or_copy(char *dest, const char *text, std::size_t len, Fill fill,
                       const CodeSet &codeset, FailureLine line = FailureLine::logged) noexcept {
    const Conversion conversion = convert_from_utf8(dest, text, len, fill, codeset);
    if (conversion != Conversion::failed)
        return conversion == Conversion::whole ? Intake::whole : Intake::cut;
    if (line == FailureLine::logged)
        Orvane_log("String conversion failed.  Just copying the UTF-8 Buffer.\n");
    return copy_by_rule(dest, text, len, fill) ? Intake::whole : Intake::cut;
}

// The UTF-8 text of the units converted into dest. Its buffer lives in a frame
// of its own, which the pass-through intake does not carry.
[[gnu::noinline]] Intake convert_units(const jchar *units, std::size_t count, char *dest,
                                       std::size_t len, Fill fill,
                                       const CodeSet &codeset) noexcept {
    std::array<char, utf16_text_capacity(INTAKE_UNITS)> text;
    encode_utf16(units, count, text.data(), text.size());
    return convert_or_copy(dest, text.data(), len, fill, codeset);
}

// The zero fill that the copy rule leaves behind a text in dest.
[[gnu::always_inline]] inline void fill_behind(char *dest, std::size_t len, Fill fill) noexcept {
    if (fill == Fill::none) return;
    const std::size_t n = strnlen(dest, len);
    if (n + 1 < len) std::memset(dest + n + 1, 0, len - n - 1);
}

// The string's count units, copied out and encoded straight into dest where
// that gives what the conversion would. Inline: the natives' every call takes
// this way, and a call of its own would cost them some forty instructions.
[[gnu::always_inline]] inline Intake copy_units(JNIEnv *env, jstring string, std::size_t count,
                                                char *dest, std::size_t len, Fill fill,
                                                const CodeSet &codeset) noexcept {
    // In bounds of the string's own length, GetStringRegion raises nothing.
    std::array<jchar, INTAKE_UNITS> units;
    env->GetStringRegion(string, 0, static_cast<jsize>(count), units.data());
    if (codeset.pass_through) {
        const PassThroughLog log;
        const bool whole = encode_utf16(units.data(), count, dest, len);
        fill_behind(dest, len, fill);
        return whole ? Intake::whole : Intake::cut;
    }
    // An ASCII text that the code set carries unchanged: the conversion
    // would give its units' own bytes, and a zero in the last byte. With the
    // log on, the conversion writes its lines.
    if (log_off() && encode_ascii(units.data(), count, dest, len) && codeset.ascii_unchanged()) {
        dest[len - 1] = '\0';
        return Intake::whole;
    }
    // What goes on is no text that the ASCII copy would take: the conversion
    // need not look for one again.
    return convert_units(units.data(), count, dest, len, fill, codeset.converting());
}

// The string's text borrowed from the virtual machine.
Intake borrow_string(JNIEnv *env, char *dest, jstring string, std::size_t len, Fill fill,
                     const CodeSet &codeset) noexcept {
    const ScopedUtfChars chars(env, string);
    const char *text = borrowed_text(chars, dest);
    if (text == nullptr) return Intake::jni_failed;

    // The system writes a character above U+FFFF as one 4-byte sequence, not
    // as the two surrogate halves of modified UTF-8.
    RemadeText joined;
    if (has_surrogate_pair(text)) {
        if (join_surrogate_pairs(text, joined.stack.data(), joined.stack.size())) {
            text = joined.stack.data();
        } else if (len <= joined.stack.size() / 4) {
            std::memset(dest, 0, len);
            join_surrogate_pairs(text, dest, len);
            return Intake::cut;
        } else {
            const std::size_t size = std::strlen(text) + 1;
            joined.heap = allocate_bytes(size);
            if (joined.heap && join_surrogate_pairs(text, joined.heap.get(), size))
                text = joined.heap.get();
        }
    }

    return convert_or_copy(dest, text, len, fill, codeset);
}

// The intake. Inline into its two forms below, so that the natives' one is
// made for its own fill and fetch, as fast as their hand-written intake was.
[[gnu::always_inline]] inline Intake take_string(JNIEnv *env, char *dest, jstring string,
                                                 std::size_t len, Fill fill, const CodeSet &codeset,
                                                 Fetch fetch) noexcept {
    const LogScope scope(STRING_INTAKE_NAME);
    if (fetch == Fetch::copy) {
        const jsize count = env->GetStringLength(string);
        if (count >= 0 && static_cast<std::size_t>(count) <= INTAKE_UNITS)
            return copy_units(env, string, static_cast<std::size_t>(count), dest, len, fill,
                              codeset);
    }
    return borrow_string(env, dest, string, len, fill, codeset);
}

}  // namespace

Intake intake_string(JNIEnv *env, char *dest, jstring string, std::size_t len, Fill fill,
                     const CodeSet &codeset, Fetch fetch) noexcept {
    return take_string(env, dest, string, len, fill, codeset, fetch);
}

Intake intake_string(JNIEnv *env, char *dest, jstring string, std::size_t len,
                     const CodeSet &codeset) noexcept {
    return take_string(env, dest, string, len, Fill::none, codeset, Fetch::copy);
}

Intake intake_array(JNIEnv *env, char *dest, jbyteArray array, std::size_t len,
                    Fill fill) noexcept {
    LogScope scope("Orvane_GetNativeStringFromArray");
    const auto length = static_cast<std::size_t>(std::max<jsize>(env->GetArrayLength(array), 0));
    const ScopedByteArrayElements bytes(env, array);
    const char *text = borrowed_text(bytes, dest);
    if (text == nullptr) return Intake::jni_failed;

    // An array without a zero byte holds its text up to its end: that text is
    // terminated in a copy of its own and then converted like any other.
    RemadeText bounded;
    if (std::memchr(text, '\0', length) == nullptr) {
        if (length < bounded.stack.size()) {
            std::memcpy(bounded.stack.data(), text, length);
            bounded.stack[length] = '\0';
            text = bounded.stack.data();
        } else if (len <= bounded.stack.size() / 4) {
            // Too long for any code set to fit it into len bytes.
            const std::size_t n = std::min(length, len);
            std::memcpy(dest, text, n);
            std::memset(dest + n, 0, len - n);
            dest[len - 1] = '\0';
            return Intake::cut;
        } else {
            bounded.heap = allocate_bytes(length + 1);
            if (!bounded.heap) {
                dest[0] = '\0';
                return Intake::cut;
            }
            std::memcpy(bounded.heap.get(), text, length);
            bounded.heap[length] = '\0';
            text = bounded.heap.get();
        }
    }
    return convert_or_copy(dest, text, len, fill, locale_code_set(), FailureLine::none);
}

}  // namespace orvane

extern "C" {

char *Orvane_GetNativeStringFromJString(JNIEnv *env, char *dest, jstring str, size_t len) noexcept {
    if (dest == nullptr || len == 0) return dest;
    if (env == nullptr || str == nullptr) {
        dest[0] = '\0';
        return dest;
    }
    orvane::intake_string(env, dest, str, len, orvane::Fill::zeros, orvane::locale_code_set(),
                          orvane::Fetch::borrow);
    return dest;
}

char *Orvane_GetNativeStringFromArray(JNIEnv *env, char *dest, jbyteArray bytes,
                                      size_t len) noexcept {
    if (dest == nullptr || len == 0) return dest;
    if (env == nullptr || bytes == nullptr) {
        dest[0] = '\0';
        return dest;
    }
    orvane::intake_array(env, dest, bytes, len, orvane::Fill::zeros);
    return dest;
}

void Orvane_ThrowException(JNIEnv *env, int kind, const char *message, int errnum) noexcept {
    constexpr const char *name = "Orvane_ThrowException";
    Orvane_log_entry(name);

    ExceptionBuffer message_copy;
    ExceptionBuffer exception_message;
    ExceptionBuffer class_name;
    copy_terminated(message_copy, message != nullptr ? message : "");
    const KindRow &row = KIND_TABLE[kind >= 1 && kind <= 7 ? kind : 0];
    copy_terminated(class_name, row.java_class);

    // At least three digits, zero-filled: 0 gives 000, -1 gives -001.
    std::snprintf(exception_message.data(), exception_message.size(),
                  "[ERRNO: %.3d] MSG: ", errnum);
    exception_message.back() = '\0';
    std::size_t remaining = space_remaining(exception_message);
    Orvane_log(
        "Appended errno value.  Total buffer space in exception message [%d].  Space "
        "remaining for storage: [%d]\n",
        static_cast<int>(EXCEPTION_BUFFER_SIZE), static_cast<int>(remaining));

    // Each piece takes at most what remains; once nothing does, the rest is dropped.
    const struct {
        const char *piece;
        const char *log_format;
    } pieces[] = {
        {message_copy.data(),
         "Appended Orvane message.  Total buffer space in exception message [%d].  Space "
         "remaining for storage: [%d]\n"},
        {" : ",
         "Appended ':'.  Total buffer space in exception message [%d].  Space remaining for "
         "storage: [%d]\n"},
        {row.default_text,
         "Appended standard exception type message.  Total buffer space in exception message "
         "[%d].  Space remaining for storage: [%d]\n"},
    };
    for (const auto &p : pieces) {
        if (remaining == 0) break;
        std::strncat(exception_message.data(), p.piece, remaining);
        exception_message.back() = '\0';
        remaining = space_remaining(exception_message);
        Orvane_log(p.log_format, static_cast<int>(EXCEPTION_BUFFER_SIZE),
                   static_cast<int>(remaining));
    }
    exception_message.back() = '\0';
    Orvane_log("Final exception message to be thrown: [%s]\n", exception_message.data());

    jclass java_class = env->FindClass(class_name.data());
    if (java_class == nullptr) {
        copy_terminated(class_name, FALLBACK_CLASS);
        env->ExceptionClear();
        java_class = env->FindClass(class_name.data());
        // The failed look-up's error stays pending; nothing more is raised.
        if (java_class == nullptr) return;
    }
    env->ThrowNew(java_class, exception_message.data());
    Orvane_log_exit(name);
}

int Orvane_isFlagSet(mode_t value, mode_t flags) noexcept {
    return orvane::has_flags(value, flags) ? 1 : 0;
}

}  // extern "C"
