// The exception raiser: the class and default text of each kind, the error
// number prefix, the 1023-character budget and the fallback class.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "Orvane_helper.h"
#include "foundation_support.hpp"
#include "jni_interposer.hpp"
#include "orvane_test.hpp"

using namespace orvane_test;
using namespace foundation_test;

namespace {

struct KindCase {
    int kind;
    Kind raised;
};

const KindCase KIND_CASES[] = {
    {1, ACCESS_DENIED},
    {2, FILE_NOT_FOUND},
    {3, IO_ERROR},
    {4, INVALID_USER},
    {5, INVALID_GROUP},
    {6, NOT_SUPPORTED},
    {7, OUT_OF_MEMORY},
    // Every value outside 1 to 7 takes the general class with the generic text.
    {0, GENERIC},
    {8, GENERIC},
    {-1, GENERIC},
    {INT_MAX, GENERIC},
    {INT_MIN, GENERIC},
};

PendingException raise(int kind, const char *message, int errnum) {
    Orvane_ThrowException(env(), kind, message, errnum);
    auto e = take_exception();
    if (!e) {
        ADD_FAILURE() << "kind " << kind << ": nothing raised";
        return {};
    }
    return *e;
}

// A message of n characters whose every position is recognisable.
std::string pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
}

}  // namespace

TEST(ThrowException, EachKindRaisesItsClassWithItsDefaultText) {
    for (const KindCase &c : KIND_CASES) {
        const PendingException e = raise(c.kind, "what failed", 2);
        EXPECT_EQ(e.class_name, c.raised.java_class) << "kind " << c.kind;
        EXPECT_EQ(e.message,
                  std::string("[ERRNO: 002] MSG: what failed : ") + c.raised.default_text)
            << "kind " << c.kind;
    }
}

TEST(ThrowException, ErrorNumberHasAtLeastThreeDigits) {
    const struct {
        int errnum;
        const char *prefix;
    } cases[] = {
        {0, "[ERRNO: 000] MSG: "},
        {2, "[ERRNO: 002] MSG: "},
        {13, "[ERRNO: 013] MSG: "},
        {36, "[ERRNO: 036] MSG: "},
        {123, "[ERRNO: 123] MSG: "},
        {1234, "[ERRNO: 1234] MSG: "},
        {-1, "[ERRNO: -001] MSG: "},
        {-42, "[ERRNO: -042] MSG: "},
        {INT_MIN, "[ERRNO: -2147483648] MSG: "},
    };
    for (const auto &c : cases) {
        const PendingException e = raise(ORVANE_FILE_NOT_FOUND, "m", c.errnum);
        EXPECT_EQ(e.message, std::string(c.prefix) + "m : " + FILE_NOT_FOUND.default_text)
            << "errno " << c.errnum;
    }
}

TEST(ThrowException, NullMessageLeavesTwoSpacesBeforeTheSeparator) {
    const PendingException e = raise(ORVANE_IO_ERROR, nullptr, 0);
    EXPECT_EQ(e.class_name, IO_ERROR.java_class);
    EXPECT_EQ(e.message, std::string("[ERRNO: 000] MSG:  : ") + IO_ERROR.default_text);
}

TEST(ThrowException, BudgetDropsPiecesFromTheEnd) {
    // "[ERRNO: 002] MSG: " is 18 characters; 1005 remain for the rest.
    const std::string text = FILE_NOT_FOUND.default_text;
    const struct {
        std::size_t message_length;
        int errnum;
        std::string tail;  // what follows the caller's (possibly cut) message
    } cases[] = {
        {1005, 2, ""},      // prefix and message fill 1023: neither separator nor text
        {1004, 2, " "},     // one character left for the separator
        {1003, 2, " :"},    // two
        {1002, 2, " : "},   // the separator whole, the default text dropped
        {1001, 2, " : T"},  // the default text cut after one character
        {1004, 1234, ""},   // a four-digit number takes one character more
        {1023, 2, ""},      // the message copy's own limit
        {1500, 2, ""},      // longer than the copy: cut to 1023, then by the budget
        {1005 - 3 - text.size(), 2, " : " + text},  // exactly fits
    };
    for (const auto &c : cases) {
        const std::string message = pattern(c.message_length);
        const PendingException e = raise(ORVANE_FILE_NOT_FOUND, message.c_str(), c.errnum);
        const std::string prefix = c.errnum == 2 ? "[ERRNO: 002] MSG: " : "[ERRNO: 1234] MSG: ";
        const std::size_t kept = std::min(c.message_length, 1023 - prefix.size());
        EXPECT_EQ(e.message, prefix + message.substr(0, kept) + c.tail)
            << "message of " << c.message_length << " characters";
        EXPECT_LE(e.message.size(), 1023u);
    }
}

TEST(ThrowException, LooksUpTheClassAndThrowsNothingElse) {
    JniInterposer recording;
    Orvane_ThrowException(recording.get(), ORVANE_ACCESS_DENIED, "m", 13);
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"FindClass", "ThrowNew"}));
    EXPECT_TRUE(recording.calls_while_pending.empty());
    auto e = take_exception();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->class_name, ACCESS_DENIED.java_class);
}

TEST(ThrowException, MessageIsPassedWithoutConversion) {
    // The bytes reach ThrowNew as they are; the virtual machine reads them as
    // modified UTF-8.
    const PendingException e = raise(ORVANE_IO_ERROR,
                                     "Gr\xC3\xBC\xC3\x9F"
                                     "e",
                                     5);
    EXPECT_EQ(e.message, std::string("[ERRNO: 005] MSG: Gr\xC3\xBC\xC3\x9F"
                                     "e : ") +
                             IO_ERROR.default_text);
}

// Runs in a process whose class path lacks the library's exception classes
// (ORVANE_TEST_CLASS_PATH names a folder without them).
TEST(MissingClass, RaisesJavaLangExceptionWithTheSameMessage) {
    if (std::getenv("ORVANE_TEST_CLASS_PATH") == nullptr)
        GTEST_SKIP() << "needs ORVANE_TEST_CLASS_PATH without the exception classes";
    JNIEnv *e = env();
    jclass probe = e->FindClass("com/tarn/io/file/exception/OrvaneIOException");
    ASSERT_EQ(probe, nullptr) << "the exception classes are on the class path";
    e->ExceptionClear();

    for (const KindCase &c : KIND_CASES) {
        const PendingException p = raise(c.kind, "what failed", 13);
        // OutOfMemoryError is a class of the platform itself and is always found.
        const std::string expected_class =
            c.kind == 7 ? "java.lang.OutOfMemoryError" : "java.lang.Exception";
        EXPECT_EQ(p.class_name, expected_class) << "kind " << c.kind;
        EXPECT_EQ(p.message,
                  std::string("[ERRNO: 013] MSG: what failed : ") + c.raised.default_text)
            << "kind " << c.kind;
    }

    // The failed look-up's error is cleared before the second one.
    JniInterposer recording;
    Orvane_ThrowException(recording.get(), ORVANE_FILE_NOT_FOUND, "m", 2);
    EXPECT_EQ(recording.calls,
              (std::vector<std::string>{"FindClass", "ExceptionClear", "FindClass", "ThrowNew"}));
    EXPECT_TRUE(recording.calls_while_pending.empty());
    auto p = take_exception();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->class_name, "java.lang.Exception");
}
