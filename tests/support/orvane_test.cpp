/*
 * Carries text between C++ and Java and gives the tests their checks on exceptions, log output and
 * files. The string and exception functions go through env(), which needs the process-wide JVM
 * pointer, so set_vm must run before them. A check flows from expect_raised to take_exception,
 * which clears the exception, asks Java for its class name and message, and gets both back through
 * utf8_of. StdoutCapture and TempDir undo their effect when destroyed.
 */
#include "orvane_test.hpp"

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

namespace orvane_test {
namespace {

JavaVM *g_vm = nullptr;

// Sorts lead bytes by their top bits and rejects nothing, so the input must be well-formed UTF-8.
std::u16string utf16_of(std::string_view utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        std::size_t n;
        if (b < 0x80) {
            cp = b;
            n = 1;
        } else if ((b >> 5) == 0x6) {
            cp = b & 0x1F;
            n = 2;
        } else if ((b >> 4) == 0xE) {
            cp = b & 0x0F;
            n = 3;
        } else {
            cp = b & 0x07;
            n = 4;
        }
        // Each continuation byte adds six bits; the size check stops a sequence cut off by the end
        // of the text.
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            // Beyond U+FFFF a character takes two units: U+1F600 leaves 0xF600, whose upper ten
            // bits give 0xD83D and lower ten 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Calls a no-argument method returning a String. A null result and a method that throws both give
// "<null>", and the exception thrown is cleared.
std::string call_string_method(jobject object, const char *klass, const char *method) {
    JNIEnv *e = env();
    jclass c = e->FindClass(klass);
    jmethodID m = e->GetMethodID(c, method, "()Ljava/lang/String;");
    auto s = static_cast<jstring>(e->CallObjectMethod(object, m));
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        s = nullptr;
    }
    std::string out = utf8_of(s).value_or("<null>");
    e->DeleteLocalRef(s);
    e->DeleteLocalRef(c);
    return out;
}

}  // namespace

void set_vm(JavaVM *vm) { g_vm = vm; }

JavaVM *vm() { return g_vm; }

// A JNIEnv belongs to one thread, so it is looked up on every call; a thread the JVM does not know
// yet is attached first.
JNIEnv *env() {
    JNIEnv *e = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void **>(&e), JNI_VERSION_1_8) != JNI_OK)
        g_vm->AttachCurrentThread(reinterpret_cast<void **>(&e), nullptr);
    return e;
}

// NewStringUTF would expect modified UTF-8, which writes characters above U+FFFF differently;
// hence UTF-16.
jstring jstr(std::string_view utf8) { return jstr16(utf16_of(utf8)); }

jstring jstr16(std::u16string_view units) {
    return env()->NewString(reinterpret_cast<const jchar *>(units.data()),
                            static_cast<jsize>(units.size()));
}

std::optional<std::string> utf8_of(jstring s) {
    if (s == nullptr) return std::nullopt;
    JNIEnv *e = env();
    const jsize n = e->GetStringLength(s);
    const jchar *units = e->GetStringChars(s, nullptr);
    std::string out;
    for (jsize i = 0; i < n; ++i) {
        char32_t cp = units[i];
        // Only a high surrogate followed by a low one is joined. A lone one falls through to the
        // three-byte form, 0xD800 giving ED A0 80, so it stays visible in a comparison.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    e->ReleaseStringChars(s, units);
    return out;
}

std::optional<PendingException> take_exception() {
    JNIEnv *e = env();
    jthrowable t = e->ExceptionOccurred();
    if (t == nullptr) return std::nullopt;
    // Must precede the calls below: JNI forbids most functions while an exception is pending.
    e->ExceptionClear();
    jclass c = e->GetObjectClass(t);
    PendingException p;
    p.class_name = call_string_method(c, "java/lang/Class", "getName");
    p.message = call_string_method(t, "java/lang/Throwable", "getMessage");
    e->DeleteLocalRef(c);
    e->DeleteLocalRef(t);
    return p;
}

// Error number 2, message "a" and default text "b" give "[ERRNO: 002] MSG: a : b". The cut at 1023
// counts bytes, not characters.
std::string composed(int errnum, std::string_view message, std::string_view default_text) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "[ERRNO: %.3d] MSG: ", errnum);
    std::string out = prefix;
    out += message;
    out += " : ";
    out += default_text;
    return out.substr(0, 1023);
}

void expect_raised(const Kind &kind, std::string_view message, int errnum, std::string_view where) {
    expect_raised(kind.java_class, composed(errnum, message, kind.default_text), where);
}

void expect_raised(std::string_view java_class, std::string_view message, std::string_view where) {
    const auto e = take_exception();
    // Returns from this function if nothing was pending, which keeps the dereferences below valid.
    ASSERT_TRUE(e) << where << (where.empty() ? "" : ": ") << "no exception; expected "
                   << java_class << " " << message;
    EXPECT_EQ(e->class_name, java_class) << where;
    EXPECT_EQ(e->message, message) << where;
}

void expect_no_exception(std::string_view where) {
    const auto e = take_exception();
    EXPECT_FALSE(e) << where << (where.empty() ? "" : ": ") << e->class_name << ": " << e->message;
}

StdoutCapture::StdoutCapture() {
    // Empties the stdio buffer first, so that text printed earlier does not land in the capture.
    std::fflush(stdout);
    saved_ = dup(1);
    char name[] = "/tmp/orvane-stdout-XXXXXX";
    file_ = mkstemp(name);
    // The open descriptor keeps the file alive without its name, so nothing is left to delete.
    unlink(name);
    dup2(file_, 1);
}

StdoutCapture::~StdoutCapture() { text(); }

const std::string &StdoutCapture::text() {
    if (done_) return text_;
    done_ = true;
    // Buffered text has to reach the file before descriptor 1 is switched back.
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    // Descriptor 1 shared this file's offset, which now stands after the last write.
    lseek(file_, 0, SEEK_SET);
    char buffer[65536];
    ssize_t n;
    while ((n = read(file_, buffer, sizeof buffer)) > 0) text_.append(buffer, n);
    close(file_);
    return text_;
}

std::vector<std::string> StdoutCapture::messages() { return log_messages(text()); }

// Works line by line, so a message containing a newline fails on its second line. A last line
// without a newline still counts.
std::vector<std::string> log_messages(const std::string &captured) {
    static const std::regex head(
        R"(^Time: \[0x[0-9a-f]+\], Thread ID: \[0x([0-9A-F]{16}|NO_THREAD_ID)\]: )");
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < captured.size()) {
        std::size_t end = captured.find('\n', start);
        if (end == std::string::npos) end = captured.size();
        const std::string line = captured.substr(start, end - start);
        start = end + 1;
        std::smatch m;
        if (std::regex_search(line, m, head)) {
            out.push_back(m.suffix());
        } else {
            ADD_FAILURE() << "not a log line: [" << line << "]";
        }
    }
    return out;
}

TempDir::TempDir() {
    char name[] = "/tmp/orvane-test-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    // mkdtemp creates the directory with mode 0700; this lets other users list and enter it.
    chmod(name, 0755);
    path_ = name;
}

TempDir::~TempDir() {
    // FTW_DEPTH visits contents before their directory, which remove needs empty; FTW_PHYS removes
    // symbolic links themselves instead of following them.
    nftw(
        path_.c_str(),
        [](const char *p, const struct stat *, int, struct FTW *) { return ::remove(p); }, 64,
        FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::operator/(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

void write_file(const std::string &path, std::string_view content, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
    // The mode given to open is subject to the umask and ignored for an existing file. Setting it
    // after the write also keeps set-ID bits, which a write can clear.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

mode_t mode_of(const std::string &path) {
    struct stat st{};
    // A symbolic link reports its own mode. The failure value lies outside 07777, so it cannot be
    // mistaken for a real mode.
    if (::lstat(path.c_str(), &st) != 0) return static_cast<mode_t>(-1);
    return st.st_mode & 07777;
}

bool is_root() { return geteuid() == 0; }

}  // namespace orvane_test
