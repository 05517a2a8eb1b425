// Internal forms of the code-page converters: the same work and log lines as
// the exported functions, with a result that also tells whether a plain copy
// had to cut the text.
#pragma once

#include <cstddef>

#include "log_scope.hpp"

namespace orvane {

enum class Conversion {
    whole,   // dest holds the whole text (converted or copied)
    cut,     // a plain copy that kept only the first len - 1 bytes
    failed,  // no conversion; dest is as the failure left it
};

// What a plain copy leaves behind the text.
enum class Fill {
    zeros,  // zero bytes up to len, as the exported functions promise
    none,   // only the terminating zero: for the natives' own buffers, never read past it
};

// The copy rule: source bytes up to its zero or len bytes, zero fill, and
// dest[len - 1] = 0. True when the whole source fit.
bool copy_by_rule(char *dest, const char *src, std::size_t len, Fill fill = Fill::zeros) noexcept;

// The code set of the process's locale, asked once per native call and
// handed to each conversion the call makes.
struct CodeSet {
    const char *name;   // the locale's, or ISO-8859-1 where the locale names none
    bool pass_through;  // text in this code set is copied as it is
    // An ASCII text converts into itself (carries_ascii), so that with the
    // log off its conversion is skipped; any other text converts as ever.
    bool ascii_unchanged = false;
};
CodeSet locale_code_set() noexcept;

// True when the n bytes of text are all 0x01 to 0x7F.
bool is_ascii(const char *text, std::size_t n) noexcept;

// What a successful conversion of an ASCII src between two code sets that
// carry ASCII unchanged writes: its bytes and terminating zero, nothing behind
// them, and byte len - 1 zero. False, writing nothing, when either log is on
// (the conversion's log lines are then written by the conversion itself), or
// when src is not ASCII or does not fit in len bytes.
bool copy_ascii(char *dest, const char *src, std::size_t len) noexcept;

Conversion convert(char *dest, const char *src, std::size_t len, const char *from,
                   const char *to, Fill fill = Fill::zeros) noexcept;
Conversion convert_from_utf8(char *dest, const char *src, std::size_t len,
                             Fill fill = Fill::zeros) noexcept;
Conversion convert_from_utf8(char *dest, const char *src, std::size_t len, Fill fill,
                             const CodeSet &codeset) noexcept;
Conversion convert_to_utf8(char *dest, const char *src, std::size_t len) noexcept;

// The log lines convert_from_utf8 writes around a pass-through copy, for an
// intake that writes the copy itself.
class PassThroughLog {
public:
    PassThroughLog() noexcept;

private:
    LogScope scope_;
};

// A buffer that holds the UTF-8 form of every text of bytes source bytes, in
// any code set, with its terminating zero.
constexpr std::size_t utf8_capacity(std::size_t bytes) noexcept { return 4 * bytes + 1; }

// Text of the system for Java: src converted from the locale's code set to
// UTF-8, or its bytes as they are when it cannot be. A text of limit bytes or
// more is cut to limit - 1 bytes, converted into limit bytes as the natives'
// own buffers always did; a shorter one comes back whole. out holds
// utf8_capacity(limit - 1) bytes. Returns the text for Java: src itself where
// the code set passes it through whole, else out.
const char *to_utf8_or_raw(const char *src, std::size_t limit, char *out,
                           const CodeSet &codeset) noexcept;

}  // namespace orvane
