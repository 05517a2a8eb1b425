// The natives' own path intake against the exported one: for every kind of
// text, in a pass-through and in converting locales, the same bytes in the
// buffer, the same whole-or-cut answer and the same log lines. Linked with the
// library's objects, so that it reaches the internal intake and the switches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Orvane_helper.h"
#include "foundation_support.hpp"
#include "intake.hpp"
#include "log_switch.hpp"
#include "orvane_test.hpp"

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
    o.cut = orvane::intake_string(env(), again.data(), s, len) == orvane::Intake::cut;
    return o;
}

Outcome path_intake(jstring s, std::size_t len) {
    Outcome o;
    GuardedBuffer buffer(len);
    CapturedLog log;
    const orvane::Intake intake =
        orvane::intake_text(env(), s, buffer.data(), len, orvane::locale_code_set());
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
        {"Latin-1", u"/tmp/Gr\u00FC\u00DFe/caf\u00E9"},
        {"beyond Latin-1", u"/tmp/\u20ACuro"},
        {"CJK", u"/tmp/\u4E2D\u6587/\u65E5\u672C"},
        {"surrogate pairs", u"/tmp/x" + PAIR + PAIR + u"y"},
        {"unpaired high half", u"/tmp/a\xD800" "b"},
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

}  // namespace

TEST(PathIntake, GivesTheExportedIntakesBytesAnswerAndLogLines) {
    const char *locales[] = {"C.UTF-8", FOUNDATION_LATIN1_LOCALE, "C", "cs_unknown"};
    for (const char *locale_name : locales) {
        FOUNDATION_LOCALE(locale, locale_name);
        for (const TextCase &c : text_cases()) {
            jstring s = jstr16(c.text);
            for (std::size_t len : {std::size_t{4096}, std::size_t{1024}, std::size_t{8}}) {
                const std::string where =
                    std::string(locale_name) + ", " + c.what + ", len " + std::to_string(len);
                const Outcome want = exported_intake(s, len);
                const Outcome got = path_intake(s, len);
                EXPECT_EQ(shown(got.bytes), shown(want.bytes)) << where;
                EXPECT_EQ(got.cut, want.cut) << where;
                EXPECT_EQ(got.log, want.log) << where;
                EXPECT_FALSE(env()->ExceptionCheck()) << where;
            }
            env()->DeleteLocalRef(s);
        }
    }
}
