// Support for the native tests: one real JVM per test process, Java strings,
// pending exceptions, captured standard output and temporary directories.
#pragma once

#include <jni.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exception_kinds.hpp"

namespace orvane_test {

// The process's JVM (created by the test main with orvane.jar on its class
// path) and the calling thread's environment.
JavaVM *vm();
JNIEnv *env();

// A Java string from standard UTF-8 (characters above U+FFFF included),
// through UTF-16, so that the string is exactly what Java code would hold.
jstring jstr(std::string_view utf8);
// A Java string made of the given UTF-16 units, unpaired surrogates allowed.
jstring jstr16(std::u16string_view units);
// The standard UTF-8 of a Java string (null gives nullopt).
std::optional<std::string> utf8_of(jstring s);

struct PendingException {
    std::string class_name;  // dotted, e.g. com.tarn.io.file.exception.FileNotFoundException
    std::string message;
};
// Takes and clears the pending exception, if any.
std::optional<PendingException> take_exception();
// The composed message the library builds for a kind's default text.
std::string composed(int errnum, std::string_view message, std::string_view default_text);

// Takes the pending exception and checks its class and message: the message
// the library composes for the kind, or (the second form) exactly the given
// one, as for the virtual machine's own errors. where, if given, names the
// call in a failure.
void expect_raised(const Kind &kind, std::string_view message, int errnum,
                   std::string_view where = {});
void expect_raised(std::string_view java_class, std::string_view message,
                   std::string_view where = {});
// Fails when an exception is pending (and clears it).
void expect_no_exception(std::string_view where = {});

// Captures what is written to file descriptor 1 between construction and
// text(): the log's lines.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;
    // Ends the capture (once) and returns everything written.
    const std::string &text();
    // The messages of the log lines, the "Time: ..., Thread ID: ...: " head removed.
    std::vector<std::string> messages();

private:
    int saved_ = -1;
    int file_ = -1;
    bool done_ = false;
    std::string text_;
};

// Splits captured output into log messages; fails the test on a line that
// is not of the log's layout.
std::vector<std::string> log_messages(const std::string &captured);

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

// Small file-system helpers for fixtures.
void write_file(const std::string &path, std::string_view content = "", mode_t mode = 0644);
mode_t mode_of(const std::string &path);  // lstat st_mode & 07777
bool is_root();

}  // namespace orvane_test

// Skips the current test unless the process runs as root.
#define ORVANE_REQUIRE_ROOT()                                        \
    do {                                                             \
        if (!::orvane_test::is_root()) GTEST_SKIP() << "needs root"; \
    } while (0)
