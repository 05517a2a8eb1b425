// Internal forms of the code-page converters: the same work and log lines as
// the exported functions, with a result that also tells whether a plain copy
// had to cut the text.
#pragma once

#include <cstddef>

#include "ascii_codesets.hpp"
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

    // True when an ASCII text converts into itself in this code set
    // (carries_ascii), so that with the log off its conversion is skipped; any
    // other text converts as ever. Asked of the table when a call first has
    // an ASCII text to hand on, so that other text pays nothing for it, and
    // kept for the rest of that call only.
    bool ascii_unchanged() const noexcept {
        if (ascii_ == Ascii::unknown)
            ascii_ = carries_ascii(name) ? Ascii::carried : Ascii::changed;
        return ascii_ == Ascii::carried;
    }
    // False once the call knows that its texts convert (ascii_unchanged was
    // false, or converting() made this copy).
    bool may_carry_ascii() const noexcept { return ascii_ != Ascii::changed; }
    // The same code set for a text that is known to need its conversion.
    CodeSet converting() const noexcept {
        CodeSet copy = *this;
        copy.ascii_ = Ascii::changed;
        return copy;
    }

    enum class Ascii : unsigned char { unknown, carried, changed };
    mutable Ascii ascii_ = Ascii::unknown;
};
CodeSet locale_code_set() noexcept;

// True when the n bytes of text are all 0x01 to 0x7F.
bool is_ascii(const char *text, std::size_t n) noexcept;

// The length of src when it is ASCII and fits in len bytes with its zero;
// len otherwise.
std::size_t ascii_length(const char *src, std::size_t len) noexcept;

Conversion convert(char *dest, const char *src, std::size_t len, const char *from, const char *to,
                   Fill fill = Fill::zeros) noexcept;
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
