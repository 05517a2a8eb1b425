// Fuzzes the three code-page converters and the copy rule.
//
// Input: byte 0 picks the function, bytes 1 and 2 the buffer size len (1 to
// 8192), byte 3 and byte 4 the source and target code-set names (from a list
// that holds unsupported names, the empty name and null), byte 5 the locale
// of the call; the rest is the source text, up to its first zero byte.
//
// Invariants: nothing is written at or past len; byte len - 1 is zero after
// every outcome that writes (all but the refused pair of names, which leaves
// an empty string); the source is never changed; a plain copy is exactly the
// copy rule; a conversion succeeds exactly when iconv, given all the room it
// needs, converts the text into at most len bytes, and then its bytes are
// what iconv wrote.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Orvane_log.h"
#include "Orvane_strutil.h"
#include "invariants.hpp"
#include "strutil_internal.hpp"

using orvane::Conversion;
using orvane_fuzz::GuardedBuffer;
using orvane_fuzz::require;

namespace {

const char *const CODESETS[] = {
    "UTF-8",           "ISO-8859-1", "ASCII",       "ANSI_X3.4-1968", "C",
    "POSIX",           "utf8",       "UTF-16",      "UTF-16LE",       "UTF-32",
    "UCS-2",           "EUC-JP",     "SHIFT_JIS",   "GB18030",        "BIG5",
    "CP1252",          "KOI8-R",     "ISO-8859-15", "ISO-2022-JP",    "UTF-7",
    "NO-SUCH-CODESET", "",           nullptr,
};
constexpr std::size_t CODESET_COUNT = sizeof CODESETS / sizeof CODESETS[0];

// Code sets whose converters keep a shift state; without a flush their output
// may differ with the room given, so only the general invariants hold there.
bool is_stateful(const char *codeset) {
    return codeset != nullptr &&
           (std::strcmp(codeset, "ISO-2022-JP") == 0 || std::strcmp(codeset, "UTF-7") == 0);
}

constexpr std::string_view PASS_THROUGH[] = {"C", "POSIX", "UTF-8", "ASCII"};

bool is_pass_through(const char *codeset) {
    for (std::string_view name : PASS_THROUGH)
        if (name == codeset) return true;
    return false;
}

// Plain arrays, which outlive the leak check at exit (a vector's would not).
locale_t g_locales[3];
std::size_t g_locale_count = 0;

enum class Op {
    copy_rule,
    convert,
    from_utf8,
    to_utf8,
    exported_convert,
    exported_from,
    exported_to
};
constexpr int OP_COUNT = 7;

// The copy rule, written out: strncpy's bytes, then byte len - 1 zero.
void expect_copy(const GuardedBuffer &dest, const std::string &src, std::size_t len) {
    std::vector<unsigned char> expected(len, 0);
    std::memcpy(expected.data(), src.data(), std::min(src.size(), len));
    expected[len - 1] = 0;
    require(std::memcmp(dest.bytes(), expected.data(), len) == 0,
            "plain copy differs from the copy rule");
}

struct Oracle {
    bool opened = false;  // iconv_open took the pair
    bool ok = false;      // the single iconv call succeeded with all the room it needed
    std::vector<unsigned char> out;
};

Oracle convert_with_room(const std::string &src, const char *from, const char *to) {
    Oracle o;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return o;
    o.opened = true;
    std::vector<char> in(src.begin(), src.end());
    in.push_back('\0');
    o.out.resize(8 * in.size() + 64);
    char *ip = in.data();
    char *op = reinterpret_cast<char *>(o.out.data());
    std::size_t il = in.size(), ol = o.out.size();
    o.ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
    o.out.resize(o.out.size() - ol);
    iconv_close(cd);
    return o;
}

// Checks one outcome of the generic converter with the names it really used.
void expect_conversion(const GuardedBuffer &dest, Conversion got, const std::string &src,
                       std::size_t len, const char *from, const char *to) {
    if (from == nullptr) from = "ISO-8859-1";
    if (to == nullptr) to = "ISO-8859-1";
    if (std::strcmp(from, to) == 0) {
        expect_copy(dest, src, len);
        require(got == (src.size() < len ? Conversion::whole : Conversion::cut),
                "equal code sets: wrong whole/cut result");
        return;
    }
    require(got != Conversion::cut, "a conversion reported a cut");
    const Oracle o = convert_with_room(src, from, to);
    if (!o.opened) {
        require(got == Conversion::failed, "a refused pair of names succeeded");
        require(dest.bytes()[0] == 0, "a refused pair of names left no empty string");
        return;
    }
    require(dest.bytes()[len - 1] == 0, "byte len - 1 not zero after a conversion");
    if (is_stateful(from) || is_stateful(to)) return;
    const bool fits = o.ok && o.out.size() <= len;
    require((got == Conversion::whole) == fits, "conversion result differs from iconv with room");
    if (got == Conversion::whole) {
        // Byte len - 1 is zero whatever iconv wrote there: with a source code set
        // whose text does not end in a zero byte pair (UTF-16), that cuts its last
        // character.
        std::vector<unsigned char> expected = o.out;
        if (expected.size() == len) expected[len - 1] = 0;
        require(std::memcmp(dest.bytes(), expected.data(), expected.size()) == 0,
                "converted bytes differ from iconv's");
    }
}

void expect_locale_conversion(const GuardedBuffer &dest, Conversion got, const std::string &src,
                              std::size_t len, bool from_utf8) {
    const char *codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || *codeset == '\0') codeset = "ISO-8859-1";
    if (is_pass_through(codeset)) {
        expect_copy(dest, src, len);
        require(got == (src.size() < len ? Conversion::whole : Conversion::cut),
                "pass-through: wrong whole/cut result");
        return;
    }
    if (from_utf8)
        expect_conversion(dest, got, src, len, "UTF-8", codeset);
    else
        expect_conversion(dest, got, src, len, codeset, "UTF-8");
}

Conversion as_conversion(const char *result, const GuardedBuffer &dest, const std::string &src,
                         std::size_t len, bool plain_copy) {
    require(result == nullptr || result == reinterpret_cast<const char *>(dest.bytes()),
            "an exported converter returned neither dest nor null");
    if (result == nullptr) return Conversion::failed;
    if (plain_copy && src.size() >= len) return Conversion::cut;
    return Conversion::whole;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Both logs on, so that every log line of the converters is formatted too;
    // the lines themselves go nowhere.
    setenv("__JNI_ORVANE_DEBUG", "", 1);
    setenv("__JNI_ORVANE_ENTRYEXIT", "", 1);
    Orvane_log_init_dbg();
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    // C (ANSI_X3.4-1968, converted), C.UTF-8 (copied), and the locale that the
    // environment names (ISO-8859-1 under the test's fixture).
    for (const char *name : {"C", "C.UTF-8", ""}) {
        locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
        if (l != static_cast<locale_t>(0)) g_locales[g_locale_count++] = l;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 6) return 0;
    const Op op = static_cast<Op>(data[0] % OP_COUNT);
    const std::size_t len = 1 + ((data[1] | (data[2] << 8)) % 8192);
    const char *from = CODESETS[data[3] % CODESET_COUNT];
    const char *to = CODESETS[data[4] % CODESET_COUNT];
    locale_t locale = g_locale_count == 0 ? LC_GLOBAL_LOCALE : g_locales[data[5] % g_locale_count];
    const char *text_begin = reinterpret_cast<const char *>(data + 6);
    const std::string src(text_begin, strnlen(text_begin, size - 6));
    // The source in a block of exactly its size, so that a read past its zero
    // is a sanitizer report too.
    std::unique_ptr<char[]> source(new char[src.size() + 1]);
    std::memcpy(source.get(), src.c_str(), src.size() + 1);

    GuardedBuffer dest(len);
    const locale_t previous = uselocale(locale);
    switch (op) {
    case Op::copy_rule: {
        const bool fits = orvane::copy_by_rule(dest.data(), source.get(), len);
        expect_copy(dest, src, len);
        require(fits == (src.size() < len), "copy rule: wrong fit result");
        break;
    }
    case Op::convert:
        expect_conversion(dest, orvane::convert(dest.data(), source.get(), len, from, to), src, len,
                          from, to);
        break;
    case Op::from_utf8:
        expect_locale_conversion(dest, orvane::convert_from_utf8(dest.data(), source.get(), len),
                                 src, len, true);
        break;
    case Op::to_utf8:
        expect_locale_conversion(dest, orvane::convert_to_utf8(dest.data(), source.get(), len), src,
                                 len, false);
        break;
    case Op::exported_convert: {
        const char *r = Orvane_stringConverter(dest.data(), source.get(), len, from, to);
        const char *f = from ? from : "ISO-8859-1", *t = to ? to : "ISO-8859-1";
        expect_conversion(dest, as_conversion(r, dest, src, len, std::strcmp(f, t) == 0), src, len,
                          from, to);
        break;
    }
    case Op::exported_from:
    case Op::exported_to: {
        const bool from_utf8 = op == Op::exported_from;
        const char *r = from_utf8 ? Orvane_stringConverterFromUTF8(dest.data(), source.get(), len)
                                  : Orvane_stringConverterToUTF8(dest.data(), source.get(), len);
        expect_locale_conversion(
            dest, as_conversion(r, dest, src, len, is_pass_through(nl_langinfo(CODESET))), src, len,
            from_utf8);
        break;
    }
    }
    uselocale(previous);
    require(std::memcmp(source.get(), src.c_str(), src.size() + 1) == 0,
            "the source text was changed");
    require(dest.tail_intact(), "a write at or past len");
    return 0;
}
