// Internal forms of the code-page converters: the same work and log lines as
// the exported functions, with a result that also tells whether a plain copy
// had to cut the text.
#pragma once

#include <cstddef>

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

Conversion convert(char *dest, const char *src, std::size_t len, const char *from,
                   const char *to, Fill fill = Fill::zeros) noexcept;
Conversion convert_from_utf8(char *dest, const char *src, std::size_t len,
                             Fill fill = Fill::zeros) noexcept;
Conversion convert_to_utf8(char *dest, const char *src, std::size_t len) noexcept;

// Text of the system for Java: src converted from the locale's code set to
// UTF-8, or its bytes as they are, by the copy rule, when it cannot be.
void to_utf8_or_raw(char *dest, const char *src, std::size_t len) noexcept;

}  // namespace orvane
