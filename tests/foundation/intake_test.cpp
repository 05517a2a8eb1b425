// The string and byte-array intake: Java text into a native buffer in the
// locale's code set, with the fallback copy of the UTF-8 bytes when the
// conversion fails.
#include <gtest/gtest.h>

#include <string>

#include "Orvane_helper.h"
#include "foundation_support.hpp"
#include "orvane_test.hpp"

using namespace orvane_test;
using namespace foundation_test;

namespace {

const std::string SMILE_UTF8 = "\xF0\x9F\x98\x80";  // U+1F600 as the system writes it
const std::u16string SMILE_UTF16 = u"\xD83D\xDE00";

struct StringCase {
    const char *locale;
    std::u16string text;  // the Java string's UTF-16 units
    std::size_t len;
    std::string dest;  // the bytes the buffer holds afterwards
};

void check_string_intake(const StringCase &c) {
    FOUNDATION_LOCALE(locale, c.locale);
    jstring s = jstr16(c.text);
    GuardedBuffer buffer(c.len);
    EXPECT_EQ(Orvane_GetNativeStringFromJString(env(), buffer.data(), s, c.len), buffer.data());
    const std::string where = std::string(c.locale) + ", " + std::to_string(c.text.size()) +
                              " units, len " + std::to_string(c.len);
    EXPECT_EQ(shown(buffer.str()), shown(c.dest)) << where;
    EXPECT_TRUE(buffer.guard_intact()) << where;
    EXPECT_TRUE(buffer.last_byte_zero()) << where;
    EXPECT_FALSE(env()->ExceptionCheck()) << where;
    env()->DeleteLocalRef(s);
}

}  // namespace

TEST(StringIntake, ConvertsOrCopiesIntoTheLocaleCodeSet) {
    const std::string latin1 = FOUNDATION_LATIN1_LOCALE;
    const StringCase cases[] = {
        // Pass-through: exactly the bytes GetStringUTFChars gives.
        {"C.UTF-8", u"Gr\u00FC\u00DFe", 64, GRUSSE_UTF8},
        {"C.UTF-8", u"caf\u00E9/\u4E2D\u6587", 64, "caf\xC3\xA9/\xE4\xB8\xAD\xE6\x96\x87"},
        // ISO-8859-1: five bytes for Grüße.
        {latin1.c_str(), u"Gr\u00FC\u00DFe", 64, GRUSSE_LATIN1},
        // The euro sign fails with EILSEQ: the fallback copy holds the UTF-8.
        {latin1.c_str(), u"\u20ACuro", 64, EURO_UTF8 + "uro"},
        // The C locale's code set converts: ASCII unchanged, the rest falls back.
        {"C", u"plain", 64, "plain"},
        {"C", u"Gr\u00FC\u00DFe", 64, GRUSSE_UTF8},
        // A code set iconv does not know: the fallback copy.
        {"cs_unknown", u"abc", 64, "abc"},
    };
    for (const StringCase &c : cases) check_string_intake(c);
}

TEST(StringIntake, ModifiedUtf8IsTranslatedOnlyForSurrogatePairs) {
    const std::string latin1 = FOUNDATION_LATIN1_LOCALE;
    const std::u16string nul = std::u16string(u"a") + u'\0' + u"b";
    const StringCase cases[] = {
        // U+0000 stays 0xC0 0x80, in a pass-through locale and in the
        // fallback copy of a converting one.
        {"C.UTF-8", nul, 64,
         "a\xC0\x80"
         "b"},
        {latin1.c_str(), nul, 64,
         "a\xC0\x80"
         "b"},
        // A character beyond U+FFFF becomes its 4-byte UTF-8 sequence, also
        // in the fallback copy.
        {"C.UTF-8", u"x" + SMILE_UTF16 + u"y", 64, "x" + SMILE_UTF8 + "y"},
        {latin1.c_str(), u"x" + SMILE_UTF16 + u"y", 64, "x" + SMILE_UTF8 + "y"},
        {"C", SMILE_UTF16 + SMILE_UTF16, 64, SMILE_UTF8 + SMILE_UTF8},
        {"cs_utf8", u"x" + SMILE_UTF16, 64, "x" + SMILE_UTF8},
        // Unpaired or misordered halves stay as their three bytes each.
        {"C.UTF-8",
         u"a\xD800"
         "b",
         64,
         "a\xED\xA0\x80"
         "b"},
        {"C.UTF-8", u"a\xDC00", 64, "a\xED\xB0\x80"},
        {"C.UTF-8", u"\xDE00\xD83D", 64, "\xED\xB8\x80\xED\xA0\xBD"},
        {"C.UTF-8", u"\xD83D", 64, "\xED\xA0\xBD"},
    };
    for (const StringCase &c : cases) check_string_intake(c);
}

TEST(StringIntake, TextThatDoesNotFitIsCut) {
    const std::string latin1 = FOUNDATION_LATIN1_LOCALE;
    const StringCase cases[] = {
        // Pass-through copy rule: len - 1 bytes fit, len bytes are cut.
        {"C.UTF-8", u"abcdef", 7, "abcdef"},
        {"C.UTF-8", u"abcdef", 6, "abcde"},
        {"C.UTF-8", u"abcdef", 1, ""},
        {"C.UTF-8", u"x" + SMILE_UTF16, 4, "x\xF0\x9F"},  // cut inside a character
        // Conversion needing exactly len bytes fits; one byte more fails with
        // E2BIG and the fallback copy holds the first len - 1 UTF-8 bytes.
        {latin1.c_str(), u"Gr\u00FC\u00DFe", 6, GRUSSE_LATIN1},
        {latin1.c_str(), u"Gr\u00FC\u00DFe", 5, "Gr\xC3\xBC"},
        {latin1.c_str(), u"Gr\u00FC\u00DFe", 1, ""},
        {"cs_unknown", u"abcdef", 4, "abc"},
    };
    for (const StringCase &c : cases) check_string_intake(c);
}

TEST(StringIntake, LongTextWithSurrogatePairs) {
    // More text than the intake joins on its stack: still cut by the copy
    // rule, the pairs joined.
    FOUNDATION_LOCALE(locale, "C.UTF-8");
    std::u16string text;
    std::string joined;
    for (int i = 0; i < 3000; ++i) {
        text += SMILE_UTF16;
        joined += SMILE_UTF8;
    }
    for (std::size_t len : {std::size_t{4096}, std::size_t{64}, std::size_t{20000}}) {
        jstring s = jstr16(text);
        GuardedBuffer buffer(len);
        Orvane_GetNativeStringFromJString(env(), buffer.data(), s, len);
        const std::string expected = joined.substr(0, std::min(joined.size(), len - 1));
        // A cut may stop at a character boundary or inside a character.
        const std::string got = buffer.str();
        EXPECT_LE(got.size(), len - 1);
        EXPECT_EQ(got, expected.substr(0, got.size())) << "len " << len;
        EXPECT_GE(got.size() + 4, std::min(joined.size() + 1, len)) << "len " << len;
        EXPECT_TRUE(buffer.guard_intact());
        env()->DeleteLocalRef(s);
    }
}

namespace {

struct ArrayCase {
    const char *locale;
    std::string bytes;  // the array's bytes, exactly
    std::size_t len;
    std::string dest;
};

void check_array_intake(const ArrayCase &c) {
    FOUNDATION_LOCALE(locale, c.locale);
    jbyteArray array = env()->NewByteArray(static_cast<jsize>(c.bytes.size()));
    env()->SetByteArrayRegion(array, 0, static_cast<jsize>(c.bytes.size()),
                              reinterpret_cast<const jbyte *>(c.bytes.data()));
    GuardedBuffer buffer(c.len);
    EXPECT_EQ(Orvane_GetNativeStringFromArray(env(), buffer.data(), array, c.len), buffer.data());
    const std::string where =
        std::string(c.locale) + ", " + shown(c.bytes) + ", len " + std::to_string(c.len);
    EXPECT_EQ(shown(buffer.str()), shown(c.dest)) << where;
    EXPECT_TRUE(buffer.guard_intact()) << where;
    EXPECT_TRUE(buffer.last_byte_zero()) << where;
    EXPECT_FALSE(env()->ExceptionCheck()) << where;

    // The array itself is not changed.
    std::string after(c.bytes.size(), '\0');
    env()->GetByteArrayRegion(array, 0, static_cast<jsize>(after.size()),
                              reinterpret_cast<jbyte *>(after.data()));
    EXPECT_EQ(after, c.bytes) << where;
    env()->DeleteLocalRef(array);
}

std::string z(const std::string &s) { return s + std::string(1, '\0'); }

}  // namespace

TEST(ArrayIntake, ReadsUpToTheZeroByteOrTheArrayEnd) {
    const std::string latin1 = FOUNDATION_LATIN1_LOCALE;
    const ArrayCase cases[] = {
        {"C.UTF-8", z("abc"), 16, "abc"},
        {"C.UTF-8", z("abc") + "def", 16, "abc"},
        {latin1.c_str(), z(GRUSSE_UTF8), 16, GRUSSE_LATIN1},
        {latin1.c_str(), z(EURO_UTF8), 16, EURO_UTF8},  // fallback copy
        // Bytes as they come: no translation of modified UTF-8.
        {"C.UTF-8", z("\xED\xA0\xBD\xED\xB8\x80"), 16, "\xED\xA0\xBD\xED\xB8\x80"},
        // No zero byte: the array to its end, then the copy rule.
        {"C.UTF-8", "abcdef", 16, "abcdef"},
        {"C.UTF-8", "abcdef", 7, "abcdef"},
        {"C.UTF-8", "abcdef", 6, "abcde"},
        {"C.UTF-8", "abcdef", 4, "abc"},
        {"C.UTF-8", "", 4, ""},
        // ...and converted like any other text.
        {latin1.c_str(), GRUSSE_UTF8, 16, GRUSSE_LATIN1},
        {latin1.c_str(), EURO_UTF8, 16, EURO_UTF8},
        {"C.UTF-8", z("abc"), 1, ""},
    };
    for (const ArrayCase &c : cases) check_array_intake(c);
}

TEST(Intake, NullArgumentsLeaveAnEmptyBufferWithoutException) {
    GuardedBuffer s(8), a(8);
    EXPECT_EQ(Orvane_GetNativeStringFromJString(env(), s.data(), nullptr, 8), s.data());
    EXPECT_EQ(Orvane_GetNativeStringFromArray(env(), a.data(), nullptr, 8), a.data());
    EXPECT_EQ(s.str(), "");
    EXPECT_EQ(a.str(), "");
    EXPECT_FALSE(env()->ExceptionCheck());
}
