// The load hook and the diagnostic log. The switches are read at load, so the
// Log tests run once in each combination of the two environment variables
// (each its own CTest entry) and expect what that combination writes.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Orvane_helper.h"
#include "Orvane_log.h"
#include "Orvane_strutil.h"
#include "failing_malloc.hpp"
#include "foundation_support.hpp"
#include "orvane_test.hpp"

using namespace orvane_test;
using namespace foundation_test;

namespace {

// Checks the log by building the full list of lines a call may write, tagging each as entry/exit
// or debug, and letting written() drop those whose switch is off. One test body thus holds for
// each combination of the two variables. The helpers below compose the expected text, and
// StdoutCapture collects what the library prints while it is in scope. The library's switches
// belong to the process and only ever go from off to on, whereas these two functions ask the
// environment anew at each call, so a test that unsets a variable has to put it back.
bool debug_switch() { return std::getenv("__JNI_ORVANE_DEBUG") != nullptr; }
// Only the variable's presence counts, whatever its value.
bool entryexit_switch() { return std::getenv("__JNI_ORVANE_ENTRYEXIT") != nullptr; }

// A line the library may write: 'E' an entry or exit line, 'D' a debug line.
struct Expected {
    // written() drops a line of any other kind without complaint, so a mistyped letter would
    // weaken a test.
    char kind;
    std::string text;
};

// The lines of the list that the process's switches let through, in order.
std::vector<std::string> written(const std::vector<Expected> &lines) {
    std::vector<std::string> out;
    for (const Expected &l : lines)
        if ((l.kind == 'E' && entryexit_switch()) || (l.kind == 'D' && debug_switch()))
            out.push_back(l.text);
    return out;
}

Expected entering(const std::string &name) { return {'E', "> entering: [" + name + "]"}; }
Expected exiting(const std::string &name) { return {'E', "< exiting: [" + name + "]"}; }
Expected debug(const std::string &text) { return {'D', text}; }

// The debug line that follows each append to the exception message; remaining is the room left
// after that append, not before it.
std::string budget_line(const char *what, std::size_t remaining) {
    return std::string(what) + ".  Total buffer space in exception message [1024].  " +
           "Space remaining for storage: [" + std::to_string(remaining) + "]";
}

std::string hex_of_bytes(const void *p, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep the shift below from giving a negative index for values above 0x7F.
    const auto *b = static_cast<const unsigned char *>(p);
    for (std::size_t i = 0; i < n; ++i) {
        // High half first within a byte: 0xAF gives "AF". The bytes themselves keep their memory
        // order, so 0x1234 stored little-endian reads "3412".
        out.push_back(digits[b[i] >> 4]);
        out.push_back(digits[b[i] & 0xF]);
    }
    return out;
}

// The calling thread's handle, its bytes as they lie in memory.
std::string own_handle_text() {
    const pthread_t self = pthread_self();
    return hex_of_bytes(&self, sizeof self);
}

}  // namespace

TEST(Log, SwitchesFollowTheEnvironmentAtLoad) {
    EXPECT_EQ(Orvane_log_is_dbg_enabled(), debug_switch() ? 1 : 0);
    EXPECT_EQ(Orvane_log_is_entryexit_enabled(), entryexit_switch() ? 1 : 0);
}

TEST(Log, LoadHookWritesTheStartLineAndAnswersVersion12) {
    StdoutCapture out;
    EXPECT_EQ(JNI_OnLoad(vm(), nullptr), 0x10002);
    // The hook is called by hand here because its run at library load happened before the capture
    // existed. 0x10002 is JNI_VERSION_1_2.
    EXPECT_EQ(
        out.messages(),
        written({debug("Orvane library initialized.  Build version is: [[UNKNOWN] devbld]")}));
}

TEST(Log, LineHasTimeThreadIdAndMessage) {
    // Read before the first log call, and its partner after the last, so the logged second must
    // lie between the two, ends included.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    StdoutCapture out;
    Orvane_log("value %d and %s\n", 42, "text");
    Orvane_log_entry("some_function");
    const std::string text = out.text();
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));

    std::string expected_messages;
    if (debug_switch()) expected_messages += "value 42 and text\n";
    if (entryexit_switch()) expected_messages += "> entering: [some_function]\n";
    // The time is lower-case hex without leading zeros, the thread ID exactly 16 upper-case
    // digits. The third group keeps the newline, so the joined messages show line ends too.
    static const std::regex line(
        R"(Time: \[0x([1-9a-f][0-9a-f]*)\], Thread ID: \[0x([0-9A-F]{16})\]: ([^\n]*\n))");
    std::string messages;
    // A line whose prefix does not fit the pattern gives no match, so its message is missing from
    // the comparison after the loop. With both switches off the loop does not run and both sides
    // are empty.
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        const std::uint32_t t = std::stoul((*it)[1].str(), nullptr, 16);
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
        EXPECT_EQ((*it)[2].str(), own_handle_text());
        messages += (*it)[3].str();
    }
    EXPECT_EQ(messages, expected_messages) << text;
}

TEST(Log, StringIntakeInLatin1LogsEachStepInOrder) {
    FOUNDATION_LOCALE(locale, FOUNDATION_LATIN1_LOCALE);
    // The charset line comes twice because the outer converter writes it before calling the
    // general one, which writes it again under its own entry line.
    const std::vector<Expected> opening = {
        entering("Orvane_GetNativeStringFromJString"),
        entering("Orvane_stringConverterFromUTF8"),
        debug("Converting to charset: [ISO-8859-1]"),
        entering("Orvane_stringConverter"),
        debug("Converting to charset: [ISO-8859-1]"),
        debug("Converting string from codepage: [UTF-8] to codepage [ISO-8859-1]"),
    };
    struct Case {
        const char *text;
        std::vector<Expected> rest;
    };
    // Both texts share the opening lines and part at the iconv call. On Linux errno 84 is EILSEQ;
    // even then both converters write their exit lines before the fallback is reported.
    const Case cases[] = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         {exiting("Orvane_stringConverter"), exiting("Orvane_stringConverterFromUTF8"),
          exiting("Orvane_GetNativeStringFromJString")}},
        // The euro sign has no Latin-1 form: EILSEQ, then the fallback copy.
        {"\xE2\x82\xAC",
         {debug("There was a conversion error during string codepage conversion.  iconv return "
                "code: [-1].   errno: [84]"),
          exiting("Orvane_stringConverter"), exiting("Orvane_stringConverterFromUTF8"),
          debug("String conversion failed.  Just copying the UTF-8 Buffer."),
          exiting("Orvane_GetNativeStringFromJString")}},
    };
    for (const Case &c : cases) {
        jstring s = jstr(c.text);
        char dest[64];
        std::vector<Expected> all = opening;
        all.insert(all.end(), c.rest.begin(), c.rest.end());
        StdoutCapture out;
        Orvane_GetNativeStringFromJString(env(), dest, s, sizeof dest);
        EXPECT_EQ(out.messages(), written(all)) << shown(c.text);
    }
}

TEST(Log, ArrayIntakeInUtf8LogsOnlyTheCharsetLine) {
    FOUNDATION_LOCALE(locale, "C.UTF-8");
    jbyteArray bytes = env()->NewByteArray(4);
    env()->SetByteArrayRegion(bytes, 0, 4, reinterpret_cast<const jbyte *>("abc"));
    char dest[16];
    StdoutCapture out;
    Orvane_GetNativeStringFromArray(env(), dest, bytes, sizeof dest);
    // Orvane_stringConverter does not appear: the locale's code set is UTF-8 already, so the text
    // is passed through without a conversion.
    EXPECT_EQ(out.messages(), written({entering("Orvane_GetNativeStringFromArray"),
                                       entering("Orvane_stringConverterFromUTF8"),
                                       debug("Converting to charset: [UTF-8]"),
                                       exiting("Orvane_stringConverterFromUTF8"),
                                       exiting("Orvane_GetNativeStringFromArray")}));
    EXPECT_STREQ(dest, "abc");
}

TEST(Log, PermissionReadLogsEachStepInOrder) {
    FOUNDATION_LOCALE(locale, "C.UTF-8");
    TempDir dir;
    write_file(dir / "file", "", 0640);
    const std::string native = "Java_com_tarn_io_file_UnixOrvane_getUserPermissions";
    const std::vector<Expected> intake = {
        entering(native),
        entering("Orvane_GetNativeStringFromJString"),
        entering("Orvane_stringConverterFromUTF8"),
        debug("Converting to charset: [UTF-8]"),
        exiting("Orvane_stringConverterFromUTF8"),
        exiting("Orvane_GetNativeStringFromJString"),
    };
    const std::string message = NOT_FOUND;
    const std::string composed_message =
        "[ERRNO: 002] MSG: " + message + " : " + FILE_NOT_FOUND.default_text;
    // 1024 bytes less the terminating zero leave 1023, and the prefix "[ERRNO: 002] MSG: " takes
    // 18 of them, leaving 1005.
    std::size_t remaining = 1023 - 18;
    const std::string after_errno = budget_line("Appended errno value", remaining);
    // The subtraction happens inside the argument, so each line carries the room left after its
    // own append. These declarations depend on their order: moving one changes the numbers in
    // those after it.
    const std::string after_message =
        budget_line("Appended Orvane message", remaining -= message.size());
    // Three characters, since the separator is " : " although the label names only the colon.
    const std::string after_separator = budget_line("Appended ':'", remaining -= 3);
    const std::string after_text =
        budget_line("Appended standard exception type message",
                    remaining -= std::strlen(FILE_NOT_FOUND.default_text));
    struct Case {
        std::string path;
        std::vector<Expected> rest;
    };
    // Both paths pass the same intake. The existing file ends after the stat line; the missing one
    // goes on through Orvane_ThrowException, whose lines lie between the stat line and the
    // native's exit.
    const Case cases[] = {
        {dir / "file", {debug("STATing file: [" + dir / "file" + "]"), exiting(native)}},
        {dir / "missing",
         {debug("STATing file: [" + dir / "missing" + "]"), entering("Orvane_ThrowException"),
          debug(after_errno), debug(after_message), debug(after_separator), debug(after_text),
          debug("Final exception message to be thrown: [" + composed_message + "]"),
          exiting("Orvane_ThrowException"), exiting(native)}},
    };
    for (const Case &c : cases) {
        jstring path = jstr(c.path);
        std::vector<Expected> all = intake;
        all.insert(all.end(), c.rest.begin(), c.rest.end());
        StdoutCapture out;
        Java_com_tarn_io_file_UnixOrvane_getUserPermissions(env(), nullptr, path);
        EXPECT_EQ(out.messages(), written(all)) << c.path;
        // The missing file leaves an exception pending, which must be gone before more JNI calls
        // are made.
        take_exception();
    }
}

TEST(Log, BudgetLinesStopWhenNothingRemains) {
    // After the 18-character prefix 1005 characters remain.
    const struct {
        std::size_t message_length;
        std::vector<std::size_t> remaining;  // after each append that was made
    } cases[] = {
        {1005, {1005, 0}},    {1004, {1005, 1, 0}},    {1003, {1005, 2, 0}},
        {1002, {1005, 3, 0}}, {1001, {1005, 4, 1, 0}},
    };
    // Paired by index with the remaining counts. A 1001-character message leaves 4, the separator
    // leaves 1, and the standard text is cut to that 1, leaving 0. At 1004 only 1 is left, so the
    // separator itself is cut and the standard text gets no line. At 1005 the message fills the
    // buffer and the separator has no line either.
    const char *const what[] = {"Appended errno value", "Appended Orvane message", "Appended ':'",
                                "Appended standard exception type message"};
    for (const auto &c : cases) {
        const std::string message(c.message_length, 'm');
        std::vector<Expected> all = {entering("Orvane_ThrowException")};
        for (std::size_t i = 0; i < c.remaining.size(); ++i)
            all.push_back(debug(budget_line(what[i], c.remaining[i])));
        StdoutCapture out;
        Orvane_ThrowException(env(), ORVANE_IO_ERROR, message.c_str(), 2);
        std::vector<std::string> lines = out.messages();
        // The final line holds the whole message; its head is enough here.
        if (debug_switch()) {
            ASSERT_GE(lines.size(), 2u);
            // The final message is the last line, or the last but one when an exit line follows
            // it. rfind with position 0 matches only at the start, so it tests the beginning of
            // the line.
            EXPECT_EQ(lines[lines.size() - (entryexit_switch() ? 2 : 1)].rfind(
                          "Final exception message to be thrown: [[ERRNO: 002] MSG: mmm", 0),
                      0u);
            // Taken out so that the rest can be compared whole with the budget lines and the entry
            // and exit lines.
            lines.erase(lines.end() - (entryexit_switch() ? 2 : 1));
        }
        all.push_back(exiting("Orvane_ThrowException"));
        EXPECT_EQ(lines, written(all)) << "message of " << c.message_length;
        take_exception();
    }
}

TEST(Log, MessageBeyond4094CharactersIsCut) {
    // At most 4094 characters get through, newline included: 4093 and the newline fit exactly,
    // while 4094 fill the room and the newline is lost.
    const struct {
        std::size_t length;  // characters before the newline
        bool newline_kept;
        std::size_t kept;
    } cases[] = {
        {4093, true, 4093},
        {4094, false, 4094},
        {6000, false, 4094},
    };
    for (const auto &c : cases) {
        const std::string message = std::string(c.length, 'x') + "\n";
        StdoutCapture out;
        Orvane_log("%s", message.c_str());
        // A second record shows where the first one ended: if the newline was cut, this prefix
        // follows directly on the same line.
        Orvane_log("next\n");
        const std::string text = out.text();
        if (!debug_switch()) {
            EXPECT_EQ(text, "");
            continue;
        }
        static const std::regex head(R"(Time: \[0x[0-9a-f]+\], Thread ID: \[0x[0-9A-F]{16}\]: )");
        // Replacing each prefix by "|" keeps the record boundaries visible, so a cut message reads
        // "|xxx|next". Splitting the output at newlines would merge the two records.
        const std::string stripped = std::regex_replace(text, head, "|");
        EXPECT_EQ(stripped,
                  "|" + std::string(c.kept, 'x') + (c.newline_kept ? "\n" : "") + "|next\n")
            << "message of " << c.length;
    }
}

TEST(Log, NullFormatOrNameWritesNothing) {
    const char *null_text = nullptr;
    StdoutCapture out;
    // These three calls must stay silent even when both switches are on, so the expectation is not
    // filtered by written().
    Orvane_log(null_text, 0);  // an argument keeps -Wformat-security quiet
    Orvane_log_entry(nullptr);
    Orvane_log_exit(nullptr);
    EXPECT_EQ(out.text(), "");
}

TEST(Log, ReadingTheSwitchesAgainAfterUnsetenvKeepsThem) {
    const char *debug_value = std::getenv("__JNI_ORVANE_DEBUG");
    const char *entryexit_value = std::getenv("__JNI_ORVANE_ENTRYEXIT");
    // Copied because the environment's own strings may not outlive unsetenv. The pointers are used
    // later only to tell whether a variable was set.
    const std::string saved_debug = debug_value ? debug_value : "";
    const std::string saved_entryexit = entryexit_value ? entryexit_value : "";
    const int dbg = Orvane_log_is_dbg_enabled();
    const int entryexit = Orvane_log_is_entryexit_enabled();

    unsetenv("__JNI_ORVANE_DEBUG");
    unsetenv("__JNI_ORVANE_ENTRYEXIT");
    // Reads both variables again, now absent; a switch that is already on must not go off.
    Orvane_log_init_dbg();
    EXPECT_EQ(Orvane_log_is_dbg_enabled(), dbg);
    EXPECT_EQ(Orvane_log_is_entryexit_enabled(), entryexit);
    StdoutCapture out;
    EXPECT_EQ(JNI_OnLoad(vm(), nullptr), 0x10002);
    // The start line still appears after the variable is gone, so running the load hook again does
    // not switch the log off either.
    EXPECT_EQ(out.messages().size(), dbg ? 1u : 0u);

    // Without this, later tests in the same process would find the variables unset and expect no
    // lines while the library still writes them. A variable that was unset before stays unset.
    if (debug_value) setenv("__JNI_ORVANE_DEBUG", saved_debug.c_str(), 1);
    if (entryexit_value) setenv("__JNI_ORVANE_ENTRYEXIT", saved_entryexit.c_str(), 1);
}

TEST(Log, LineShowsNoThreadIdWhenNoMemory) {
    if (!malloc_can_fail()) GTEST_SKIP() << "the allocator cannot be replaced in this build";
    StdoutCapture out;
    {
        // Only the log call runs without a heap. The capture is set up before and read after,
        // since it and the test framework may need memory themselves.
        FailingMalloc no_heap;
        Orvane_log("line without memory\n");
    }
    const std::string text = out.text();
    if (debug_switch()) {
        // The line is still written, with the placeholder where the 16 digits would be.
        EXPECT_NE(text.find("Thread ID: [0xNO_THREAD_ID]: line without memory\n"),
                  std::string::npos)
            << text;
    } else {
        EXPECT_EQ(text, "");
    }
}

// Run in their own CTest entry, started without either switch: switching on
// later stays for the rest of the process.
TEST(LogSwitchOn, LaterReadsCanOnlySwitchOn) {
    if (debug_switch() || entryexit_switch()) GTEST_SKIP() << "needs both switches unset";
    ASSERT_EQ(Orvane_log_is_dbg_enabled(), 0);
    ASSERT_EQ(Orvane_log_is_entryexit_enabled(), 0);

    // Each switch is turned on separately, so this step also shows that one variable does not
    // affect the other.
    setenv("__JNI_ORVANE_ENTRYEXIT", "", 1);
    Orvane_log_init_dbg();
    EXPECT_EQ(Orvane_log_is_dbg_enabled(), 0);
    EXPECT_EQ(Orvane_log_is_entryexit_enabled(), 1);
    {
        StdoutCapture out;
        Orvane_log("debug\n");
        Orvane_log_exit("f");
        // The debug call before it leaves no trace because that switch is still off.
        EXPECT_EQ(out.messages(), std::vector<std::string>{"< exiting: [f]"});
    }

    setenv("__JNI_ORVANE_DEBUG", "", 1);
    // Removed in the same step that adds the other variable: the next read has to turn debug on
    // and leave entry/exit on.
    unsetenv("__JNI_ORVANE_ENTRYEXIT");
    Orvane_log_init_dbg();
    EXPECT_EQ(Orvane_log_is_dbg_enabled(), 1);
    EXPECT_EQ(Orvane_log_is_entryexit_enabled(), 1);

    // Now neither variable is set, yet both switches stay on.
    unsetenv("__JNI_ORVANE_DEBUG");
    Orvane_log_init_dbg();
    EXPECT_EQ(Orvane_log_is_dbg_enabled(), 1);
    EXPECT_EQ(Orvane_log_is_entryexit_enabled(), 1);
    StdoutCapture out;
    Orvane_log("debug\n");
    EXPECT_EQ(out.messages(), std::vector<std::string>{"debug"});
}

TEST(ThreadId, IsTheHandleBytesInMemoryOrder) {
    // The lambda returns void, as ASSERT_NE requires; a failed assertion leaves only the lambda,
    // not the test.
    auto check = [] {
        char *text = Orvane_get_thread_idstring();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::strlen(text), 16u);
        EXPECT_EQ(std::string(text), own_handle_text());
        // The text belongs to the caller, who gives it back through the library's own function
        // rather than free().
        Orvane_free_thread_idstring(text);
    };
    check();
    std::string other;
    std::thread t([&] {
        check();
        other = own_handle_text();
    });
    // The thread writes other through a reference, so it may be read only after the join.
    t.join();
    // The handle was noted while both threads were alive, so the two cannot be equal.
    EXPECT_NE(other, own_handle_text());
}

TEST(ThreadId, NoThreadIdWhenNoMemoryAndGivingItBackIsHarmless) {
    // Placed before the skip so that giving back null is checked in builds that cannot replace the
    // allocator too.
    Orvane_free_thread_idstring(nullptr);
    if (!malloc_can_fail()) GTEST_SKIP() << "the allocator cannot be replaced in this build";
    // Declared outside the block because the results are examined once memory is available again.
    char *first;
    char *second;
    {
        FailingMalloc no_heap;
        first = Orvane_get_thread_idstring();
        second = Orvane_get_thread_idstring();
    }
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "NO_THREAD_ID");
    EXPECT_EQ(first, second) << "one shared constant";
    // Freeing the constant would abort in the C library.
    Orvane_free_thread_idstring(first);
    // The same pointer given back a second time, which on heap memory would be a double free; the
    // comparison below shows the constant is still intact.
    Orvane_free_thread_idstring(second);
    EXPECT_STREQ(first, "NO_THREAD_ID");
}

TEST(Copyright, NewCopyrightPointsAt216CharactersAndZeroFill) {
    ASSERT_NE(newcopyright, nullptr);
    EXPECT_EQ(std::strlen(newcopyright), 216u);
    // The text is followed by zero bytes to the end of its 300-byte array.
    for (std::size_t i = 216; i < 300; ++i) EXPECT_EQ(newcopyright[i], '\0') << i;
}
