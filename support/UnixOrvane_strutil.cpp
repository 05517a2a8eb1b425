// Code-page converters between UTF-8 and the code set of the process's locale.
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "Orvane_log.h"
#include "Orvane_strutil.h"
#include "log_scope.hpp"
#include "log_switch.hpp"
#include "strutil_internal.hpp"

namespace {

constexpr const char *DEFAULT_CODESET = "ISO-8859-1";
// Code sets whose text is copied as it is; compared exactly, in this order.
constexpr const char *PASS_THROUGH_CODESETS[] = {"C", "POSIX", "UTF-8", "ASCII"};

// iconv_open reports failure with the all-ones descriptor.
int iconv_valid(iconv_t descriptor) noexcept {
    return descriptor != reinterpret_cast<iconv_t>(-1) ? 1 : 0;
}

bool is_pass_through(const char *codeset) noexcept {
    // Asked on every call: the first byte rules out all names but one.
    for (const char *name : PASS_THROUGH_CODESETS)
        if (name[0] == codeset[0] && std::strcmp(name, codeset) == 0) return true;
    return false;
}

orvane::Conversion copied(char *dest, const char *src, std::size_t len,
                          orvane::Fill fill) noexcept {
    return orvane::copy_by_rule(dest, src, len, fill) ? orvane::Conversion::whole
                                                      : orvane::Conversion::cut;
}

void log_locale_codeset() noexcept {
    if (orvane::debug_log_on()) Orvane_log("Converting to charset: [%s]\n", nl_langinfo(CODESET));
}

constexpr const char *FROM_UTF8_NAME = "Orvane_stringConverterFromUTF8";
constexpr const char *TO_UTF8_NAME = "Orvane_stringConverterToUTF8";

enum class Direction { from_utf8, to_utf8 };

// A conversion between UTF-8 and the call's code set (locale), or between any
// two named code sets (locale null).
orvane::Conversion convert_between(char *dest, const char *src, std::size_t len, const char *from,
                                   const char *to, orvane::Fill fill,
                                   const orvane::CodeSet *locale) noexcept;

orvane::Conversion convert_locale(char *dest, const char *src, std::size_t len, Direction direction,
                                  const char *name, orvane::Fill fill,
                                  const orvane::CodeSet &codeset) noexcept {
    orvane::LogScope scope(name);
    orvane::Conversion result = orvane::Conversion::failed;
    if (src != nullptr && dest != nullptr && len != 0) {
        if (direction == Direction::from_utf8) log_locale_codeset();
        if (codeset.pass_through)
            result = copied(dest, src, len, fill);
        else if (direction == Direction::from_utf8)
            result = convert_between(dest, src, len, "UTF-8", codeset.name, fill, &codeset);
        else
            result = convert_between(dest, src, len, codeset.name, "UTF-8", fill, &codeset);
    }
    return result;
}

char *as_result(char *dest, orvane::Conversion conversion) noexcept {
    return conversion == orvane::Conversion::failed ? nullptr : dest;
}

// The other side of a locale conversion is UTF-8, which carries ASCII
// unchanged: the locale's code set decides for the pair.
bool both_carry_ascii(const char *from, const char *to, const orvane::CodeSet *locale) noexcept {
    if (locale != nullptr) return locale->ascii_unchanged();
    return orvane::carries_ascii(from) && orvane::carries_ascii(to);
}

orvane::Conversion convert_between(char *dest, const char *src, std::size_t len, const char *from,
                                   const char *to, orvane::Fill fill,
                                   const orvane::CodeSet *locale) noexcept {
    constexpr const char *name = "Orvane_stringConverter";
    Orvane_log_entry(name);
    orvane::Conversion result = orvane::Conversion::failed;
    if (src != nullptr && dest != nullptr && len != 0) {
        if (from == nullptr) from = DEFAULT_CODESET;
        if (to == nullptr) to = DEFAULT_CODESET;
        log_locale_codeset();
        // What the conversion of an ASCII text writes where both code sets carry
        // ASCII unchanged: its bytes and zero, nothing behind them, byte len - 1
        // zero. With the log on, the conversion runs to write its lines.
        std::size_t ascii = len;
        if (std::strcmp(from, to) == 0) {
            result = copied(dest, src, len, fill);
        } else if ((locale == nullptr || locale->may_carry_ascii()) && orvane::log_off() &&
                   (ascii = orvane::ascii_length(src, len)) < len &&
                   both_carry_ascii(from, to, locale)) {
            std::memcpy(dest, src, ascii + 1);
            dest[len - 1] = '\0';
            result = orvane::Conversion::whole;
        } else {
            // The terminating zero is converted too.
            std::size_t in_left = std::strlen(src) + 1;
            std::size_t out_left = len;
            dest[0] = '\0';
            const iconv_t descriptor = iconv_open(to, from);
            if (iconv_valid(descriptor)) {
                Orvane_log("Converting string from codepage: [%s] to codepage [%s]\n", from, to);
                char *in = const_cast<char *>(src);
                char *out = dest;
                const std::size_t rc = iconv(descriptor, &in, &in_left, &out, &out_left);
                dest[len - 1] = '\0';
                if (rc == static_cast<std::size_t>(-1)) {
                    const int err = errno;
                    Orvane_log(
                        "There was a conversion error during string codepage conversion.  iconv "
                        "return code: [%d].   errno: [%d]\n",
                        static_cast<int>(rc), err);
                } else {
                    result = orvane::Conversion::whole;
                }
                iconv_close(descriptor);
            }
        }
    }
    Orvane_log_exit(name);
    return result;
}

}  // namespace

namespace orvane {

bool copy_by_rule(char *dest, const char *src, std::size_t len, Fill fill) noexcept {
    if (fill == Fill::none) {
        const std::size_t n = strnlen(src, len);
        const bool fits = n < len;
        std::memcpy(dest, src, fits ? n + 1 : len - 1);
        dest[len - 1] = '\0';
        return fits;
    }
    std::strncpy(dest, src, len);
    const bool fits = dest[len - 1] == '\0';
    dest[len - 1] = '\0';
    return fits;
}

Conversion convert(char *dest, const char *src, std::size_t len, const char *from, const char *to,
                   Fill fill) noexcept {
    return convert_between(dest, src, len, from, to, fill, nullptr);
}

bool is_ascii(const char *text, std::size_t n) noexcept {
    // Eight bytes a test; no byte of the n is zero, so only the high bits count.
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text + i, sizeof eight);
        high |= eight;
    }
    for (; i < n; ++i) high |= static_cast<unsigned char>(text[i]);
    return (high & 0x8080808080808080u) == 0;
}

std::size_t ascii_length(const char *src, std::size_t len) noexcept {
    const std::size_t n = strnlen(src, len);
    return n < len && is_ascii(src, n) ? n : len;
}

CodeSet locale_code_set() noexcept {
    const char *name = nl_langinfo(CODESET);
    if (name == nullptr || *name == '\0') name = DEFAULT_CODESET;
    return {name, is_pass_through(name)};
}

Conversion convert_from_utf8(char *dest, const char *src, std::size_t len, Fill fill,
                             const CodeSet &codeset) noexcept {
    return convert_locale(dest, src, len, Direction::from_utf8, FROM_UTF8_NAME, fill, codeset);
}

Conversion convert_from_utf8(char *dest, const char *src, std::size_t len, Fill fill) noexcept {
    return convert_from_utf8(dest, src, len, fill, locale_code_set());
}

Conversion convert_to_utf8(char *dest, const char *src, std::size_t len) noexcept {
    return convert_locale(dest, src, len, Direction::to_utf8, TO_UTF8_NAME, Fill::zeros,
                          locale_code_set());
}

PassThroughLog::PassThroughLog() noexcept : scope_(FROM_UTF8_NAME) { log_locale_codeset(); }

const char *to_utf8_or_raw(const char *src, std::size_t limit, char *out,
                           const CodeSet &codeset) noexcept {
    const std::size_t n = strnlen(src, limit);
    if (n < limit && codeset.pass_through) {
        // The copy that a pass-through conversion makes would be src's bytes.
        const LogScope scope(TO_UTF8_NAME);
        return src;
    }
    // So would the conversion of an ASCII text, where the code set carries
    // ASCII unchanged; with the log on, the conversion runs to write its lines.
    if (n < limit && log_off() && is_ascii(src, n) && codeset.ascii_unchanged()) return src;
    // Room for the whole UTF-8 form, so that no conversion ends in E2BIG; a
    // text too long for the natives is cut within limit bytes, as before.
    const std::size_t len = n < limit ? utf8_capacity(n) : limit;
    // What goes on is no text that the ASCII copy would take: the conversion
    // need not look for one again.
    if (convert_locale(out, src, len, Direction::to_utf8, TO_UTF8_NAME, Fill::none,
                       codeset.converting()) == Conversion::failed)
        copy_by_rule(out, src, len, Fill::none);
    return out;
}

}  // namespace orvane

extern "C" {

char *Orvane_stringConverter(char *dest, const char *src, size_t len, const char *fromCodeSet,
                             const char *toCodeSet) noexcept {
    return as_result(dest, orvane::convert(dest, src, len, fromCodeSet, toCodeSet));
}

char *Orvane_stringConverterFromUTF8(char *dest, const char *src, size_t len) noexcept {
    return as_result(dest, orvane::convert_from_utf8(dest, src, len));
}

char *Orvane_stringConverterToUTF8(char *dest, const char *src, size_t len) noexcept {
    return as_result(dest, orvane::convert_to_utf8(dest, src, len));
}

}  // extern "C"
