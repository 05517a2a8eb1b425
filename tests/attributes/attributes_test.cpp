/*
 * Builds the table of file attribute natives that the tests loop over, and the helpers with which
 * they prepare files and inspect the outcome. Each table entry wraps one JNI entry point in a
 * lambda that takes just the path, so natives with different signatures can be called in one loop
 * and compared as a long. The file helpers go straight to the system with calls that do not follow
 * a link at the end of the path, so a test's expectation does not rest on the native it checks.
 */
#include "attributes_test.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace orvane_test;

namespace attributes_test {

namespace {

JNIEnv *E() { return env(); }

// Folds a string result to 1 or 0, so that a native which raises yet still hands back a string
// shows up as 1 where the tests expect 0.
long of(jstring s) { return s != nullptr ? 1 : 0; }

}  // namespace

// The lambdas capture nothing and ask for the JNIEnv when called, so the table may outlive this
// function. The names are more than labels: the null and missing-path tests pick out setFileOwner,
// setFileGroup and createSymLink by them.
std::vector<PathNative> path_natives() {
    return {
        {"getUserPermissions",
         [](jstring p) {
             return long{Java_com_tarn_io_file_UnixOrvane_getUserPermissions(E(), nullptr, p)};
         },
         NOT_FOUND},
        {"getGroupPermissions",
         [](jstring p) {
             return long{Java_com_tarn_io_file_UnixOrvane_getGroupPermissions(E(), nullptr, p)};
         },
         NOT_FOUND},
        {"getWorldPermissions",
         [](jstring p) {
             return long{Java_com_tarn_io_file_UnixOrvane_getWorldPermissions(E(), nullptr, p)};
         },
         NOT_FOUND},
        {"setUserPermissions",
         [](jstring p) {
             // The fixed arguments differ from the state the tests prepare, so a call that wrongly
             // reached a file would show: user bits 7 on a 0644 file would leave 0744.
             Java_com_tarn_io_file_UnixOrvane_setUserPermissions(E(), nullptr, p, 7);
             return 0L;
         },
         NOT_FOUND},
        {"setGroupPermissions",
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setGroupPermissions(E(), nullptr, p, 7);
             return 0L;
         },
         NOT_FOUND},
        {"setWorldPermissions",
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setWorldPermissions(E(), nullptr, p, 7);
             return 0L;
         },
         NOT_FOUND},
        {"setPermissions",
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setPermissions(E(), nullptr, p, 7, 7, 7);
             return 0L;
         },
         NOT_FOUND},
        {"isSetUIDBit",
         [](jstring p) {
             return long{Java_com_tarn_io_file_UnixOrvane_isSetUIDBit(E(), nullptr, p)};
         },
         NOT_FOUND},
        {"isSetGIDBit",
         [](jstring p) {
             return long{Java_com_tarn_io_file_UnixOrvane_isSetGIDBit(E(), nullptr, p)};
         },
         NOT_FOUND},
        {"isSetStickyBit",
         [](jstring p) {
             return long{Java_com_tarn_io_file_UnixOrvane_isSetStickyBit(E(), nullptr, p)};
         },
         NOT_FOUND},
        {"setUIDBit",
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setUIDBit(E(), nullptr, p, 1);
             return 0L;
         },
         NOT_FOUND},
        {"setGIDBit",
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setGIDBit(E(), nullptr, p, 1);
             return 0L;
         },
         NOT_FOUND},
        {"setStickyBit",
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setStickyBit(E(), nullptr, p, 1);
             return 0L;
         },
         NOT_FOUND},
        {"getFileOwner",
         [](jstring p) {
             return of(Java_com_tarn_io_file_UnixOrvane_getFileOwner(E(), nullptr, p));
         },
         NOT_FOUND},
        {"getFileGroup",
         [](jstring p) {
             return of(Java_com_tarn_io_file_UnixOrvane_getFileGroup(E(), nullptr, p));
         },
         NOT_FOUND},
        {"setFileOwner",
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setFileOwner(E(), nullptr, p, jstr("4242"));
             return 0L;
         },
         NOT_FOUND},
        {"setFileGroup",
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setFileGroup(E(), nullptr, p, jstr("4242"));
             return 0L;
         },
         NOT_FOUND},
        {"isSymLink",
         [](jstring p) {
             return long{Java_com_tarn_io_file_UnixOrvane_isSymLink(E(), nullptr, p)};
         },
         NOT_FOUND},
        {"getSymLinkValue",
         [](jstring p) {
             return of(Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(E(), nullptr, p));
         },
         NOT_FOUND},
        {"createSymLink",
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_createSymLink(E(), nullptr, p, jstr("target"));
             return 0L;
         },
         NOT_FOUND},
        {"symlinkDelete",
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_symlinkDelete(E(), nullptr, p);
             return 0L;
         },
         LINK_NOT_FOUND},
    };
}

// Leaves a raised exception pending for the caller to check. For a null path call
// native.call(nullptr) directly.
long call_with(const PathNative &native, const std::string &path) {
    return native.call(jstr(path));
}

std::string read_link(const std::string &path) {
    char buffer[8192];
    // readlink adds no terminating zero and cuts silently at the buffer size, so the string is
    // built from the returned length. A failure comes back as text, which makes the caller's
    // comparison fail with the reason in it.
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return "<readlink failed: " + std::string(std::strerror(errno)) + ">";
    return std::string(buffer, static_cast<std::size_t>(n));
}

struct stat lstat_of(const std::string &path) {
    struct stat st{};
    // ASSERT_EQ needs a void function, so this records the failure and goes on: the caller then
    // gets a zeroed stat.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path << ": " << std::strerror(errno);
    return st;
}

void make_link(const std::string &target, const std::string &link) {
    // A failed ASSERT here leaves just this helper; the calling test runs on. The target is stored
    // as given and need not exist.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link << ": " << std::strerror(errno);
}

void own(const std::string &path, uid_t uid, gid_t gid) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path << ": " << std::strerror(errno);
}

bool exists(const std::string &path) {
    struct stat st{};
    // A dangling link counts as existing. Whatever the reason lstat fails, the answer is false.
    return ::lstat(path.c_str(), &st) == 0;
}

std::u16string units_of(jstring s) {
    JNIEnv *e = env();
    const jsize n = e->GetStringLength(s);
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    // Copies UTF-16 units with no conversion, so a surrogate pair stays two units. s must not be
    // null.
    e->GetStringRegion(s, 0, n, reinterpret_cast<jchar *>(out.data()));
    return out;
}

}  // namespace attributes_test
