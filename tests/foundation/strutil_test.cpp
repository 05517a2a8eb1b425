// The code-page converters, in real locales: the system's C.UTF-8 and C, an
// ISO-8859-1 locale, and locales whose code sets are named C, POSIX, ASCII,
// utf8 and a name that iconv does not know (built by the test setup).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Orvane_strutil.h"
#include "foundation_support.hpp"

using namespace foundation_test;

namespace {

// The result of one converter call: the string it left, or nullopt for null.
struct Outcome {
    std::optional<std::string> result;
    std::string dest;
};

template <class Convert>
Outcome run(std::size_t len, Convert convert) {
    GuardedBuffer buffer(len);
    const char *r = convert(buffer.data(), len);
    EXPECT_TRUE(buffer.guard_intact()) << "wrote beyond byte len - 1";
    EXPECT_LT(buffer.str().size(), len) << "no zero byte within len";
    Outcome out;
    if (r != nullptr) {
        EXPECT_EQ(r, buffer.data()) << "the result is the destination";
        EXPECT_TRUE(buffer.last_byte_zero()) << "byte len - 1 is not zero";
        out.result = buffer.str();
    }
    out.dest = buffer.str();
    return out;
}

struct LocaleCase {
    const char *locale;
    std::string source;
    std::size_t len;
    std::optional<std::string> expected;  // nullopt: null result
    std::string dest;                     // what the destination holds afterwards
};

// After a failed conversion the destination begins with the output written
// before the failure; what follows it is what the buffer held before.
void expect_dest(const Outcome &o, const std::string &dest, const std::string &where) {
    if (o.result) {
        EXPECT_EQ(shown(o.dest), shown(dest)) << where;
    } else {
        EXPECT_EQ(shown(o.dest.substr(0, dest.size())), shown(dest)) << where;
        if (o.dest.size() > dest.size()) {
            EXPECT_EQ(static_cast<unsigned char>(o.dest[dest.size()]), GuardedBuffer::FILL)
                << where << ": more output than expected";
        }
    }
}

void check_locale_converter(const LocaleCase &c,
                            char *(*convert)(char *, const char *, std::size_t) noexcept) {
    FOUNDATION_LOCALE(locale, c.locale);
    const Outcome o =
        run(c.len, [&](char *d, std::size_t n) { return convert(d, c.source.c_str(), n); });
    const std::string where = std::string(c.locale) + " [" + nl_langinfo(CODESET) + "], " +
                              shown(c.source) + ", len " + std::to_string(c.len);
    EXPECT_EQ(o.result.has_value(), c.expected.has_value()) << where;
    if (o.result && c.expected) {
        EXPECT_EQ(shown(*o.result), shown(*c.expected)) << where;
    }
    expect_dest(o, c.dest, where);
}

}  // namespace

TEST(FromUtf8, PassThroughCodeSetsCopyAndOthersConvert) {
    const LocaleCase cases[] = {
        // The four pass-through names copy the bytes, whatever they hold.
        {"C.UTF-8", GRUSSE_UTF8, 64, GRUSSE_UTF8, GRUSSE_UTF8},
        {"cs_C", GRUSSE_UTF8, 64, GRUSSE_UTF8, GRUSSE_UTF8},
        {"cs_POSIX", GRUSSE_UTF8, 64, GRUSSE_UTF8, GRUSSE_UTF8},
        {"cs_ASCII", GRUSSE_UTF8, 64, GRUSSE_UTF8, GRUSSE_UTF8},
        {"C.UTF-8",
         "a\xC0\x80"
         "b",
         64,
         "a\xC0\x80"
         "b",
         "a\xC0\x80"
         "b"},
        // Other spellings convert: plain ASCII is unchanged, what iconv
        // refuses fails.
        {"C", "plain ascii", 64, "plain ascii", "plain ascii"},
        {"C", GRUSSE_UTF8, 64, std::nullopt, "Gr"},
        {"cs_utf8", GRUSSE_UTF8, 64, GRUSSE_UTF8, GRUSSE_UTF8},
        {"cs_utf8",
         "a\xC0\x80"
         "b",
         64, std::nullopt, "a"},
        // ISO-8859-1: five bytes for Grüße; the euro sign has no form there.
        {FOUNDATION_LATIN1_LOCALE, GRUSSE_UTF8, 64, GRUSSE_LATIN1, GRUSSE_LATIN1},
        {FOUNDATION_LATIN1_LOCALE, "x" + EURO_UTF8, 64, std::nullopt, "x"},
        // A code set iconv cannot open: null and an empty destination.
        {"cs_unknown", "abc", 64, std::nullopt, ""},
    };
    for (const LocaleCase &c : cases) check_locale_converter(c, Orvane_stringConverterFromUTF8);
}

TEST(FromUtf8, CopyRuleCutsAndZeroFills) {
    FOUNDATION_LOCALE(locale, "C.UTF-8");
    const struct {
        std::string source;
        std::size_t len;
        std::string dest;
    } cases[] = {
        {"abcdef", 16, "abcdef"},
        {"abcdef", 7, "abcdef"},  // len - 1 bytes and the zero: whole
        {"abcdef", 6, "abcde"},   // len bytes: cut
        {"abcdef", 1, ""},
        {GRUSSE_UTF8, 4, "Gr\xC3"},  // cut inside a character
        {"", 1, ""},
    };
    for (const auto &c : cases) {
        GuardedBuffer buffer(c.len);
        EXPECT_EQ(Orvane_stringConverterFromUTF8(buffer.data(), c.source.c_str(), c.len),
                  buffer.data());
        EXPECT_EQ(shown(buffer.str()), shown(c.dest)) << shown(c.source) << " len " << c.len;
        EXPECT_TRUE(buffer.zero_filled()) << shown(c.source) << " len " << c.len;
        EXPECT_TRUE(buffer.guard_intact());
    }
}

TEST(FromUtf8, ConversionNeedingExactlyLenBytesFits) {
    FOUNDATION_LOCALE(locale, FOUNDATION_LATIN1_LOCALE);
    // Grüße is 5 bytes in Latin-1, 6 with its zero.
    const LocaleCase cases[] = {
        {FOUNDATION_LATIN1_LOCALE, GRUSSE_UTF8, 6, GRUSSE_LATIN1, GRUSSE_LATIN1},
        // E2BIG: what was written before the failure, byte len - 1 zeroed.
        {FOUNDATION_LATIN1_LOCALE, GRUSSE_UTF8, 5, std::nullopt, "Gr\xFC\xDF"},
        {FOUNDATION_LATIN1_LOCALE, GRUSSE_UTF8, 1, std::nullopt, ""},
        {FOUNDATION_LATIN1_LOCALE, "", 1, "", ""},
    };
    for (const LocaleCase &c : cases) check_locale_converter(c, Orvane_stringConverterFromUTF8);
}

TEST(ToUtf8, ConvertsFromTheLocaleCodeSet) {
    const LocaleCase cases[] = {
        {FOUNDATION_LATIN1_LOCALE, GRUSSE_LATIN1, 64, GRUSSE_UTF8, GRUSSE_UTF8},
        {FOUNDATION_LATIN1_LOCALE, GRUSSE_LATIN1, 7, std::nullopt, "Gr\xC3\xBC\xC3\x9F"},
        {FOUNDATION_LATIN1_LOCALE, GRUSSE_LATIN1, 8, GRUSSE_UTF8, GRUSSE_UTF8},
        {"C.UTF-8", "\xFF\xFE", 64, "\xFF\xFE", "\xFF\xFE"},  // copied, not checked
        {"cs_POSIX", GRUSSE_LATIN1, 64, GRUSSE_LATIN1, GRUSSE_LATIN1},
        {"C", GRUSSE_LATIN1, 64, std::nullopt, "Gr"},
        {"cs_unknown", "abc", 64, std::nullopt, ""},
    };
    for (const LocaleCase &c : cases) check_locale_converter(c, Orvane_stringConverterToUTF8);
}

TEST(LocaleConverters, NullSourceOrDestinationGivesNullAndLeavesTheBuffer) {
    FOUNDATION_LOCALE(locale, FOUNDATION_LATIN1_LOCALE);
    for (auto convert : {Orvane_stringConverterFromUTF8, Orvane_stringConverterToUTF8}) {
        GuardedBuffer buffer(16);
        EXPECT_EQ(convert(buffer.data(), nullptr, 16), nullptr);
        EXPECT_TRUE(buffer.untouched());
        EXPECT_EQ(convert(nullptr, "abc", 16), nullptr);
    }
}

TEST(StringConverter, CodeSetPairs) {
    const struct {
        std::string source;
        std::size_t len;
        const char *from;
        const char *to;
        std::optional<std::string> expected;
        std::string dest;
    } cases[] = {
        // Equal names copy by the copy rule, without looking at the bytes.
        {"\xFF\xFE"
         "abc",
         64, "UTF-8", "UTF-8",
         "\xFF\xFE"
         "abc",
         "\xFF\xFE"
         "abc"},
        {"abcdef", 4, "UTF-8", "UTF-8", "abc", "abc"},
        {"abcdef", 4, "NO-SUCH-SET", "NO-SUCH-SET", "abc", "abc"},
        // A null name stands for ISO-8859-1.
        {GRUSSE_UTF8, 64, "UTF-8", nullptr, GRUSSE_LATIN1, GRUSSE_LATIN1},
        {GRUSSE_LATIN1, 64, nullptr, "UTF-8", GRUSSE_UTF8, GRUSSE_UTF8},
        {"\xFF", 64, nullptr, nullptr, "\xFF", "\xFF"},
        {GRUSSE_UTF8, 64, "UTF-8", "ISO-8859-1", GRUSSE_LATIN1, GRUSSE_LATIN1},
        // A name the platform does not support: null, empty destination.
        {"abc", 64, "UTF-8", "NO-SUCH-SET", std::nullopt, ""},
        {"abc", 64, "NO-SUCH-SET", "UTF-8", std::nullopt, ""},
        // EILSEQ and E2BIG.
        {"x" + EURO_UTF8, 64, "UTF-8", "ISO-8859-1", std::nullopt, "x"},
        {"abcdef", 7, "UTF-8", "ISO-8859-1", "abcdef", "abcdef"},
        {"abcdef", 6, "UTF-8", "ISO-8859-1", std::nullopt, "abcde"},
        {"abc", 1, "UTF-8", "ISO-8859-1", std::nullopt, ""},
    };
    for (const auto &c : cases) {
        const Outcome o = run(c.len, [&](char *d, std::size_t n) {
            return Orvane_stringConverter(d, c.source.c_str(), n, c.from, c.to);
        });
        const std::string where = shown(c.source) + " from " + (c.from ? c.from : "null") + " to " +
                                  (c.to ? c.to : "null") + " len " + std::to_string(c.len);
        EXPECT_EQ(o.result.has_value(), c.expected.has_value()) << where;
        if (o.result && c.expected) {
            EXPECT_EQ(shown(*o.result), shown(*c.expected)) << where;
        }
        expect_dest(o, c.dest, where);
    }
}

TEST(StringConverter, NullSourceOrDestinationGivesNullAndLeavesTheBuffer) {
    GuardedBuffer buffer(16);
    EXPECT_EQ(Orvane_stringConverter(buffer.data(), nullptr, 16, "UTF-8", "ISO-8859-1"), nullptr);
    EXPECT_TRUE(buffer.untouched());
    EXPECT_EQ(Orvane_stringConverter(nullptr, "abc", 16, "UTF-8", "ISO-8859-1"), nullptr);
}
