// The intake's two ways of fetching a string, the natives' (copied units)
// against the exported one's (borrowed bytes): for every kind of text, in a
// pass-through and in converting locales, the same bytes in the buffer, the
// same whole-or-cut answer and the same log lines. Linked with the
// library's objects, so that it reaches the internal intake and the switches.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Orvane_helper.h"
#include "Orvane_strutil.h"
#include "ascii_codesets.hpp"
#include "foundation_support.hpp"
#include "intake.hpp"
#include "log_switch.hpp"
#include "orvane_test.hpp"
#include "strutil_internal.hpp"

using namespace orvane_test;
using namespace foundation_test;

namespace {

// What the log writes while it is in scope, each line without its time and
// thread prefix.
class CapturedLog {
public:
    CapturedLog() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        file_ = std::tmpfile();
        dup2(fileno(file_), STDOUT_FILENO);
        orvane::debug_log_switch.store(1);
        orvane::entryexit_log_switch.store(1);
    }
    ~CapturedLog() { restore(); }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    std::vector<std::string> lines() {
        restore();
        std::rewind(file_);
        std::vector<std::string> out;
        std::string line;
        for (int c; (c = std::fgetc(file_)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            const std::size_t cut = line.find("]: ");
            out.push_back(cut == std::string::npos ? line : line.substr(cut + 3));
            line.clear();
        }
        return out;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        orvane::debug_log_switch.store(0);
        orvane::entryexit_log_switch.store(0);
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
    std::FILE *file_ = nullptr;
};

struct Outcome {
    std::string bytes;
    bool cut = false;
    std::vector<std::string> log;
};

Outcome exported_intake(jstring s, std::size_t len) {
    Outcome o;
    GuardedBuffer buffer(len);
    CapturedLog log;
    Orvane_GetNativeStringFromJString(env(), buffer.data(), s, len);
    o.log = log.lines();
    o.bytes = buffer.str();
    EXPECT_TRUE(buffer.guard_intact());
    // The whole-or-cut answer of the same intake.
    GuardedBuffer again(len);
    o.cut = orvane::intake_string(env(), again.data(), s, len, orvane::Fill::zeros,
                                  orvane::locale_code_set(),
                                  orvane::Fetch::borrow) == orvane::Intake::cut;
    return o;
}

// Both intakes with the log off, where an ASCII text may skip the conversion.
Outcome quiet_path_intake(jstring s, std::size_t len) {
    Outcome o;
    GuardedBuffer buffer(len);
    const orvane::Intake intake =
        orvane::intake_string(env(), buffer.data(), s, len, orvane::locale_code_set());
    o.bytes = buffer.str();
    o.cut = intake == orvane::Intake::cut;
    EXPECT_TRUE(buffer.guard_intact());
    return o;
}

// All len bytes that the exported intake leaves, with the log on or off.
std::string exported_buffer(jstring s, std::size_t len, bool log_on) {
    GuardedBuffer buffer(len);
    {
        std::optional<CapturedLog> log;
        if (log_on) log.emplace();
        Orvane_GetNativeStringFromJString(env(), buffer.data(), s, len);
    }
    EXPECT_TRUE(buffer.guard_intact());
    return buffer.all();
}

// All len bytes that the copying fetch leaves with the exported intake's zero
// fill: the same as the borrowing one.
std::string copied_buffer(jstring s, std::size_t len, bool log_on) {
    GuardedBuffer buffer(len);
    {
        std::optional<CapturedLog> log;
        if (log_on) log.emplace();
        orvane::intake_string(env(), buffer.data(), s, len, orvane::Fill::zeros,
                              orvane::locale_code_set(), orvane::Fetch::copy);
    }
    EXPECT_TRUE(buffer.guard_intact());
    return buffer.all();
}

Outcome path_intake(jstring s, std::size_t len) {
    Outcome o;
    GuardedBuffer buffer(len);
    CapturedLog log;
    const orvane::Intake intake =
        orvane::intake_string(env(), buffer.data(), s, len, orvane::locale_code_set());
    o.log = log.lines();
    o.bytes = buffer.str();
    o.cut = intake == orvane::Intake::cut;
    EXPECT_NE(intake, orvane::Intake::jni_failed);
    EXPECT_TRUE(buffer.guard_intact());
    return o;
}

std::u16string repeat(std::u16string_view unit, std::size_t n) {
    std::u16string s;
    for (std::size_t i = 0; i < n; ++i) s += unit;
    return s;
}

const std::u16string PAIR = u"\xD83D\xDE00";  // U+1F600

struct TextCase {
    const char *what;
    std::u16string text;
};

const std::vector<TextCase> &text_cases() {
    static const std::vector<TextCase> cases = {
        {"empty", u""},
        {"ASCII", u"/tmp/dir/file.txt"},
        // ASCII around the blocks of eight units that the intake tests at once.
        {"ASCII, 7 units", u"abcdefg"},
        {"ASCII, 8 units", u"abcdefgh"},
        {"ASCII, 16 units", u"abcdefghijklmnop"},
        {"Latin-1 in the first of three blocks", u"\u00E9bcdefghijklmnopq"},
        {"Latin-1 in the middle block", u"abcdefghij\u00E9lmnopq"},
        {"Latin-1 last", u"abcdefghijklmnopq\u00E9"},
        {"DEL and U+0001", u"a\u007Fb\u0001c"},
        {"Latin-1", u"/tmp/Gr\u00FC\u00DFe/caf\u00E9"},
        {"beyond Latin-1", u"/tmp/\u20ACuro"},
        {"CJK", u"/tmp/\u4E2D\u6587/\u65E5\u672C"},
        {"surrogate pairs", u"/tmp/x" + PAIR + PAIR + u"y"},
        {"unpaired high half",
         u"/tmp/a\xD800"
         "b"},
        {"unpaired low half", u"/tmp/a\xDC00"},
        {"halves in the wrong order", u"/tmp/\xDE00\xD83D"},
        {"high half at the end", u"/tmp/\xD83D"},
        {"U+0000", std::u16string(u"/tmp/a") + u'\0' + u"b"},
        {"4095 bytes", repeat(u"a", 4095)},
        {"4096 bytes", repeat(u"a", 4096)},
        {"4096 bytes, cut inside a 2-byte character", repeat(u"a", 4094) + u"\u00E9"},
        {"4096 bytes, cut inside a pair", repeat(u"a", 4093) + PAIR},
        {"4095 bytes of pairs and ASCII", repeat(u"a", 4091) + PAIR},
        {"4096 units of CJK", repeat(u"\u4E2D", 4096)},
        {"4097 units, borrowed", repeat(u"b", 4097)},
        {"3000 pairs, borrowed", repeat(PAIR, 3000)},
    };
    return cases;
}

// Runs check(text, len, where) for every text case in each locale given, with room to spare,
// a path's usual room and too little room.
template <typename Check>
void for_each_text(std::initializer_list<const char *> locales, Check check) {
    for (const char *locale_name : locales) {
        FOUNDATION_LOCALE(locale, locale_name);
        for (const TextCase &c : text_cases()) {
            jstring s = jstr16(c.text);
            for (std::size_t len : {std::size_t{4096}, std::size_t{1024}, std::size_t{8}}) {
                check(s, len,
                      std::string(locale_name) + ", " + c.what + ", len " + std::to_string(len));
            }
            env()->DeleteLocalRef(s);
        }
    }
}

}  // namespace

TEST(PathIntake, GivesTheExportedIntakesBytesAnswerAndLogLines) {
    for_each_text(
        {"C.UTF-8", FOUNDATION_LATIN1_LOCALE, "C", "cs_unknown"},
        [](jstring s, std::size_t len, const std::string &where) {
            const Outcome want = exported_intake(s, len);
            const Outcome got = path_intake(s, len);
            EXPECT_EQ(shown(got.bytes), shown(want.bytes)) << where;
            EXPECT_EQ(got.cut, want.cut) << where;
            EXPECT_EQ(got.log, want.log) << where;
            EXPECT_EQ(shown(copied_buffer(s, len, true)), shown(exported_buffer(s, len, true)))
                << where;
            EXPECT_FALSE(env()->ExceptionCheck()) << where;
        });
}

// ---- ASCII texts in code sets that carry ASCII unchanged ------------------------------------

namespace {

// One iconv call over text and its terminating zero, as the converters make it;
// nullopt when the pair cannot be opened or the call fails.
std::optional<std::string> iconv_once(const char *to, const char *from, const std::string &text) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(4 * text.size() + 16, '\0');
    char *in = const_cast<char *>(text.c_str());
    std::size_t in_left = text.size() + 1;
    char *o = out.data();
    std::size_t out_left = out.size();
    const std::size_t rc = iconv(cd, &in, &in_left, &o, &out_left);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || in_left != 0) return std::nullopt;
    out.resize(out.size() - out_left);
    return out;
}

// Every byte 0x01 to 0x7F.
std::string all_ascii() {
    std::string text;
    for (int c = 1; c < 0x80; ++c) text += static_cast<char>(c);
    return text;
}

// Each code set as a locale reports it: the <code_set_name> of its charmap.
std::string code_set_name(const std::string &charmap) {
    const std::string command = "zcat /usr/share/i18n/charmaps/" + charmap + ".gz 2>/dev/null";
    std::FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string name;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream words(line);
        std::string key;
        if (words >> key && key == "<code_set_name>") {
            words >> name;
            break;
        }
    }
    pclose(pipe);
    return name;
}

}  // namespace

TEST(AsciiCodeSets, EachEntryCarriesAsciiUnchangedBothWays) {
    const std::string ascii = all_ascii();
    const std::string whole = ascii + '\0';
    for (std::string_view entry : orvane::ASCII_CODESETS) {
        const std::string name(entry);
        EXPECT_TRUE(orvane::carries_ascii(name.c_str())) << name;
        EXPECT_EQ(iconv_once(name.c_str(), "UTF-8", ascii), whole) << "UTF-8 to " << name;
        EXPECT_EQ(iconv_once("UTF-8", name.c_str(), ascii), whole) << name << " to UTF-8";
    }
}

TEST(AsciiCodeSets, CodeSetsThatChangeAsciiAndOtherSpellingsAreNotInTheTable) {
    const std::string ascii = all_ascii();
    const std::string whole = ascii + '\0';
    // Each changes some byte 0x01 to 0x7F in at least one direction.
    for (const char *name : {"SHIFT_JIS", "JOHAB", "VISCII", "DIN_66003", "IBM037"}) {
        EXPECT_FALSE(orvane::carries_ascii(name)) << name;
        EXPECT_TRUE(iconv_once(name, "UTF-8", ascii) != whole ||
                    iconv_once("UTF-8", name, ascii) != whole)
            << name << " carries ASCII after all";
    }
    // Names are compared exactly, as nl_langinfo reports them.
    for (const char *name : {"", "utf8", "utf-8", "ISO8859-1", "iso-8859-1", "ISO-8859-12",
                             "UTF-8 ", "ANSI_X3.4-1968-EXTRA", "C", "POSIX", "ASCII"})
        EXPECT_FALSE(orvane::carries_ascii(name)) << "[" << name << "]";
}

TEST(AsciiCodeSets, EveryCodeSetOfTheSupportedLocalesIsInTheTable) {
    std::ifstream supported("/usr/share/i18n/SUPPORTED");
    if (!supported) GTEST_SKIP() << "no /usr/share/i18n/SUPPORTED";
    std::string locale, charmap;
    int checked = 0;
    while (supported >> locale >> charmap) {
        const std::string name = code_set_name(charmap);
        ASSERT_FALSE(name.empty()) << "no charmap " << charmap;
        EXPECT_TRUE(orvane::carries_ascii(name.c_str())) << locale << ": " << name;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// With the log off, both intakes give what the conversion gives (the log on
// makes them convert, as the first test shows), in code sets in the table and
// out of it, for every kind of text.
TEST(PathIntake, WithTheLogOffGivesTheConversionsBytes) {
    for_each_text(
        {"C.UTF-8", FOUNDATION_LATIN1_LOCALE, "C", "cs_sjis"},
        [](jstring s, std::size_t len, const std::string &where) {
            const Outcome want = exported_intake(s, len);
            const Outcome got = quiet_path_intake(s, len);
            EXPECT_EQ(shown(got.bytes), shown(want.bytes)) << where;
            EXPECT_EQ(got.cut, want.cut) << where;
            EXPECT_EQ(shown(exported_buffer(s, len, false)), shown(exported_buffer(s, len, true)))
                << where;
            EXPECT_EQ(shown(copied_buffer(s, len, false)), shown(exported_buffer(s, len, false)))
                << where;
        });
}

namespace {

struct ConverterRun {
    bool null = false;
    std::string buffer;  // all len bytes: what lies behind the text counts too
};

template <class Convert>
ConverterRun run_converter(std::size_t len, bool log_on, Convert convert) {
    GuardedBuffer buffer(len);
    std::optional<CapturedLog> log;
    if (log_on) log.emplace();
    ConverterRun r;
    r.null = convert(buffer.data(), len) == nullptr;
    r.buffer = buffer.all();
    EXPECT_TRUE(buffer.guard_intact());
    return r;
}

}  // namespace

// The exported converters with the log off leave what the conversion leaves:
// the same result, and the same bytes in the whole buffer.
TEST(LocaleConverters, WithTheLogOffLeaveWhatTheConversionLeaves) {
    const std::string ascii = all_ascii();
    const std::string texts[] = {"/tmp/dir/file.txt",
                                 ascii,
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e",
                                 "Gr\xFC\xDF"
                                 "e",
                                 "a\\b~c",
                                 "\xE2\x82\xAC",
                                 ""};
    const char *locales[] = {"C.UTF-8", FOUNDATION_LATIN1_LOCALE, "C", "cs_sjis"};
    using Converter = char *(*)(char *, const char *, std::size_t) noexcept;
    const struct {
        const char *name;
        Converter convert;
    } converters[] = {{"FromUTF8", Orvane_stringConverterFromUTF8},
                      {"ToUTF8", Orvane_stringConverterToUTF8}};
    for (const char *locale_name : locales) {
        FOUNDATION_LOCALE(locale, locale_name);
        for (const auto &converter : converters) {
            for (const std::string &text : texts) {
                for (std::size_t len : {std::size_t{256}, text.size() + 1, std::size_t{4}}) {
                    const auto call = [&](char *d, std::size_t n) {
                        return converter.convert(d, text.c_str(), n);
                    };
                    const ConverterRun want = run_converter(len, true, call);
                    const ConverterRun got = run_converter(len, false, call);
                    const std::string where = std::string(locale_name) + ", " + converter.name +
                                              ", " + shown(text) + ", len " + std::to_string(len);
                    EXPECT_EQ(got.null, want.null) << where;
                    EXPECT_EQ(shown(got.buffer), shown(want.buffer)) << where;
                }
            }
        }
    }
    // The generic converter, with pairs in and out of the table.
    const struct {
        const char *from;
        const char *to;
    } pairs[] = {{"UTF-8", "ISO-8859-1"}, {"KOI8-R", "GB18030"}, {"UTF-8", "SHIFT_JIS"},
                 {"SHIFT_JIS", "UTF-8"},  {"UTF-8", "utf8"},     {"UTF-8", "ORVANE-NO-SUCH"}};
    for (const auto &pair : pairs) {
        for (const std::string &text : texts) {
            for (std::size_t len : {std::size_t{256}, text.size() + 1, std::size_t{4}}) {
                const auto call = [&](char *d, std::size_t n) {
                    return Orvane_stringConverter(d, text.c_str(), n, pair.from, pair.to);
                };
                const ConverterRun want = run_converter(len, true, call);
                const ConverterRun got = run_converter(len, false, call);
                const std::string where = std::string(pair.from) + " to " + pair.to + ", " +
                                          shown(text) + ", len " + std::to_string(len);
                EXPECT_EQ(got.null, want.null) << where;
                EXPECT_EQ(shown(got.buffer), shown(want.buffer)) << where;
            }
        }
    }
}

// The array intake too: the whole buffer as the conversion leaves it.
TEST(ArrayIntake, WithTheLogOffLeavesWhatTheConversionLeaves) {
    const std::string texts[] = {"/tmp/dir/file.txt", all_ascii(),
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e",
                                 "a\\b~c", std::string(40, 'z')};
    const char *locales[] = {"C.UTF-8", FOUNDATION_LATIN1_LOCALE, "C", "cs_sjis"};
    for (const char *locale_name : locales) {
        FOUNDATION_LOCALE(locale, locale_name);
        for (const std::string &text : texts) {
            jbyteArray array = env()->NewByteArray(static_cast<jsize>(text.size() + 1));
            env()->SetByteArrayRegion(array, 0, static_cast<jsize>(text.size() + 1),
                                      reinterpret_cast<const jbyte *>(text.c_str()));
            for (std::size_t len : {std::size_t{256}, std::size_t{16}}) {
                const auto call = [&](char *d, std::size_t n) {
                    return Orvane_GetNativeStringFromArray(env(), d, array, n);
                };
                EXPECT_EQ(shown(run_converter(len, false, call).buffer),
                          shown(run_converter(len, true, call).buffer))
                    << locale_name << ", " << shown(text) << ", len " << len;
            }
            env()->DeleteLocalRef(array);
        }
    }
}

// Texts for Java (link texts, names, mount directories), with the log off and
// on: the conversion's text, or the raw bytes where it fails.
TEST(TextsToJava, WithTheLogOffGiveTheConversionsText) {
    const std::string texts[] = {"/tmp/dir/file.txt",
                                 all_ascii(),
                                 "a\\b~c",
                                 "Gr\xFC\xDF"
                                 "e",
                                 "\xFF\xE9\x80",
                                 std::string(4095, 'x'),
                                 std::string(4096, 'y')};
    const char *locales[] = {"C.UTF-8", FOUNDATION_LATIN1_LOCALE, "C", "cs_sjis"};
    constexpr std::size_t limit = 4096;
    for (const char *locale_name : locales) {
        FOUNDATION_LOCALE(locale, locale_name);
        const orvane::CodeSet codeset = orvane::locale_code_set();
        for (const std::string &text : texts) {
            std::vector<char> out(orvane::utf8_capacity(limit - 1));
            std::string want;
            {
                CapturedLog log;
                want = orvane::to_utf8_or_raw(text.c_str(), limit, out.data(), codeset);
            }
            const std::string got =
                orvane::to_utf8_or_raw(text.c_str(), limit, out.data(), codeset);
            EXPECT_EQ(shown(got), shown(want)) << locale_name << ", " << shown(text.substr(0, 40));
        }
    }
}

// Through the natives: a path reaches the system, and a link text comes back
// to Java, as the conversion makes them, with the log off.
TEST(AsciiNatives, PathsAndLinkTextsAreTheConversions) {
    const struct {
        const char *locale;
        std::u16string java;  // the text as Java holds it
        std::string system;   // its bytes on the system
    } cases[] = {
        {"C", u"a\\b~c", "a\\b~c"},
        {FOUNDATION_LATIN1_LOCALE, u"a\\b~c", "a\\b~c"},
        {FOUNDATION_LATIN1_LOCALE, u"Gr\u00FC\u00DFe",
         "Gr\xFC\xDF"
         "e"},
        {"C.UTF-8", u"Gr\u00FC\u00DFe",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        // SHIFT_JIS takes 0x5C and 0x7E in as they are, and gives them back
        // as the yen sign and the overline.
        {"cs_sjis", u"\u00A5x\u203E", "\\x~"},
        {"cs_sjis", u"\u65E5\u672C", "\x93\xFA\x96\x7B"},
    };
    TempDir dir;
    for (const auto &c : cases) {
        FOUNDATION_LOCALE(locale, c.locale);
        const std::string where = std::string(c.locale) + ", " + shown(c.system);
        const std::string raw = dir.path() + "/" + c.system;
        ASSERT_EQ(symlink(c.system.c_str(), raw.c_str()), 0) << where;
        const std::u16string dir16(dir.path().begin(), dir.path().end());
        jstring path = jstr16(dir16 + u"/" + c.java);
        EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_isSymLink(env(), nullptr, path), 1) << where;
        jstring text = Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(env(), nullptr, path);
        ASSERT_FALSE(env()->ExceptionCheck()) << where;
        std::u16string units(static_cast<std::size_t>(env()->GetStringLength(text)), u'\0');
        env()->GetStringRegion(text, 0, static_cast<jsize>(units.size()),
                               reinterpret_cast<jchar *>(units.data()));
        EXPECT_TRUE(units == c.java) << where;
        unlink(raw.c_str());
    }
}
