// The permission reads and the status query under them, on real files: every
// failure of the query, the path length limits, file names with characters
// beyond U+FFFF, and the mode bit test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "Orvane_helper.h"
#include "foundation_support.hpp"
#include "orvane_test.hpp"

using namespace orvane_test;
using namespace foundation_test;

namespace {

using Triplets = std::array<jint, 3>;

// The three reads of path; fails the test on any pending exception.
Triplets read_all(const std::string &path) {
    Triplets t{};
    for (std::size_t i = 0; i < 3; ++i) {
        jstring s = jstr(path);
        t[i] = PERMISSION_READS[i].read(env(), nullptr, s);
        if (auto e = take_exception())
            ADD_FAILURE() << PERMISSION_READS[i].name << "(" << shown(path) << ") raised "
                          << e->class_name << ": " << e->message;
        env()->DeleteLocalRef(s);
    }
    return t;
}

// Each read of path (null when path is null) returns 0 and raises exactly this.
void expect_each_read_raises(const std::string *path, const Kind &kind, int errnum,
                             const char *message) {
    for (const NamedRead &r : PERMISSION_READS) {
        jstring s = path != nullptr ? jstr(*path) : nullptr;
        const std::string where =
            std::string(r.name) + "(" + (path ? shown(path->substr(0, 80)) : "null") + ")";
        EXPECT_EQ(r.read(env(), nullptr, s), 0) << where;
        expect_raised(kind, message, errnum, where);
        if (s != nullptr) env()->DeleteLocalRef(s);
    }
}

void symlink_or_fail(const std::string &target, const std::string &link) {
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link << ": " << std::strerror(errno);
}

void mkdir_or_fail(const std::string &path, mode_t mode) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path.size() << " bytes: " << std::strerror(errno);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Directories under base down to a path of exactly total bytes; returns the
// folder in which a name of the remaining length completes it.
std::string deep_folder(const std::string &base, std::size_t total, std::size_t *name_length) {
    std::string folder = base;
    while (total - folder.size() - 1 > 255) {
        folder += "/" + std::string(200, 'd');
        mkdir_or_fail(folder, 0755);
        if (::testing::Test::HasFatalFailure()) break;
    }
    *name_length = total - folder.size() - 1;
    return folder;
}

}  // namespace

TEST(PermissionRead, TripletsOfEachClass) {
    TempDir dir;
    const struct {
        const char *name;
        mode_t mode;
        Triplets expected;
    } files[] = {
        // clang-format off: one file a row, with its note
        {"f0640", 0640, {6, 4, 0}},
        {"f0421", 0421, {4, 2, 1}},
        {"f0124", 0124, {1, 2, 4}},
        {"f04755", 04755, {7, 5, 5}},   // set-user-id never reaches a triplet
        {"f02070", 02070, {0, 7, 0}},
        {"f0", 0, {0, 0, 0}},           // like a failure, but without an exception
        {"f0777", 0777, {7, 7, 7}},
        // clang-format on
    };
    for (const auto &f : files) {
        write_file(dir / f.name, "", f.mode);
        EXPECT_EQ(read_all(dir / f.name), f.expected) << f.name;
    }

    mkdir_or_fail(dir / "d01777", 01777);
    EXPECT_EQ(read_all(dir / "d01777"), (Triplets{7, 7, 7}));
    mkdir_or_fail(dir / "d0750", 0750);
    EXPECT_EQ(read_all(dir / "d0750"), (Triplets{7, 5, 0}));

    // A link is read itself (0777 on Linux), whatever its target and also
    // when the target is missing.
    symlink_or_fail(dir / "f0", dir / "link");
    symlink_or_fail(dir / "missing", dir / "dangling");
    EXPECT_EQ(read_all(dir / "link"), (Triplets{7, 7, 7}));
    EXPECT_EQ(read_all(dir / "dangling"), (Triplets{7, 7, 7}));
    // Through a link to a folder the path's own target is read.
    symlink_or_fail(dir / "d0750", dir / "dirlink");
    write_file(dir / "d0750/inner", "", 0604);
    EXPECT_EQ(read_all(dir / "dirlink/inner"), (Triplets{6, 0, 4}));
}

TEST(PermissionRead, EachStatusQueryFailure) {
    TempDir dir;
    write_file(dir / "file", "", 0640);
    symlink_or_fail(dir / "loop2", dir / "loop1");
    symlink_or_fail(dir / "loop1", dir / "loop2");
    const struct {
        std::string path;
        Kind kind;
        int errnum;
        const char *message;
    } cases[] = {
        {dir / "missing", FILE_NOT_FOUND, ENOENT, NOT_FOUND},
        {dir / "missing/below", FILE_NOT_FOUND, ENOENT, NOT_FOUND},
        {"", FILE_NOT_FOUND, ENOENT, NOT_FOUND},
        {dir / "file/below", FILE_NOT_FOUND, ENOTDIR, NOT_FOUND},
        {dir / "loop1/x", IO_ERROR, ELOOP, UNKNOWN_ERROR},
        // A name component longer than 255 bytes: the kernel's own ENAMETOOLONG.
        {dir / std::string(300, 'n'), FILE_NOT_FOUND, ENAMETOOLONG, NOT_FOUND},
    };
    for (const auto &c : cases) expect_each_read_raises(&c.path, c.kind, c.errnum, c.message);
}

TEST(PermissionRead, NullPathRaisesInEachRead) {
    expect_each_read_raises(nullptr, IO_ERROR, 0, NULL_PATH);
}

TEST(PermissionRead, PathOf4095BytesReachesTheSystemWhole) {
    TempDir dir;
    std::size_t name_length = 0;
    const std::string folder = deep_folder(dir.path(), 4095, &name_length);
    ASSERT_FALSE(HasFatalFailure());
    const std::string path = folder + "/" + std::string(name_length, 'f');
    ASSERT_EQ(path.size(), 4095u);
    write_file(path, "", 0640);
    EXPECT_EQ(read_all(path), (Triplets{6, 4, 0}));

    // Not there: the kernel's answer for the whole path.
    const std::string missing = folder + "/" + std::string(name_length, 'g');
    expect_each_read_raises(&missing, FILE_NOT_FOUND, ENOENT, NOT_FOUND);

    // One byte more is refused before any system call, although its first
    // 4095 bytes name the file above.
    const std::string longer = path + "x";
    expect_each_read_raises(&longer, FILE_NOT_FOUND, ENAMETOOLONG, NOT_FOUND);
    const std::string much_longer = path + "/" + std::string(5000, 'y');
    expect_each_read_raises(&much_longer, FILE_NOT_FOUND, ENAMETOOLONG, NOT_FOUND);
}

TEST(PermissionRead, PathLengthCountsInTheLocaleCodeSet) {
    FOUNDATION_LOCALE(locale, FOUNDATION_LATIN1_LOCALE);
    TempDir dir;
    std::size_t name_length = 0;
    const std::string folder = deep_folder(dir.path(), 4095, &name_length);
    ASSERT_FALSE(HasFatalFailure());
    // A name of ü: one byte each in ISO-8859-1, two in UTF-8.
    const std::string latin1_path = folder + "/" + std::string(name_length, '\xFC');
    write_file(latin1_path, "", 0604);
    std::string java_path = folder + "/";
    for (std::size_t i = 0; i < name_length; ++i) java_path += "\xC3\xBC";
    ASSERT_GT(java_path.size(), 4096u);
    EXPECT_EQ(read_all(java_path), (Triplets{6, 0, 4}));

    const std::string longer = java_path + "\xC3\xBC";
    expect_each_read_raises(&longer, FILE_NOT_FOUND, ENAMETOOLONG, NOT_FOUND);
}

// Run as the unprivileged user (AS_NOBODY): root is never refused a search.
TEST(Unprivileged, FolderWithoutSearchPermissionIsAccessDenied) {
    if (is_root()) GTEST_SKIP() << "needs an unprivileged user (the AS_NOBODY entry runs it)";
    TempDir dir;
    mkdir_or_fail(dir / "locked", 0755);
    write_file(dir / "locked/file", "", 0640);
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0600), 0);
    const std::string inside = dir / "locked/file";
    expect_each_read_raises(&inside, ACCESS_DENIED, EACCES, QUERY_DENIED);
    // The folder itself is still read: lstat needs no right to the file.
    EXPECT_EQ(read_all(dir / "locked"), (Triplets{6, 0, 0}));
    ::chmod((dir / "locked").c_str(), 0755);
}

// Another program made the file, with the 4-byte UTF-8 sequence in its name;
// run in C.UTF-8 and in the C locale (their own CTest entries) and here.
TEST(EmojiFileName, FileMadeByAnotherProgramIsFound) {
    // The entries name their locale with LC_ALL; make sure it took effect.
    const char *lc_all = std::getenv("LC_ALL");
    if (lc_all != nullptr && std::string(lc_all) == "C.UTF-8") {
        ASSERT_STREQ(nl_langinfo(CODESET), "UTF-8");
    }
    if (lc_all != nullptr && std::string(lc_all) == "C") {
        ASSERT_STREQ(nl_langinfo(CODESET), "ANSI_X3.4-1968");
    }
    TempDir dir;
    const std::string names[] = {
        "smile-\xF0\x9F\x98\x80",
        "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89.txt",
        "mixed-\xF0\x9F\x98\x80-plain",
    };
    for (const std::string &name : names) {
        const std::string path = dir / name;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        EXPECT_EQ(read_all(path), (Triplets{6, 4, 0}))
            << shown(name) << " in code set " << nl_langinfo(CODESET);
    }
    // A folder with such a name on the way to a file.
    const std::string folder = dir / "\xF0\x9F\x93\x81";
    mkdir_or_fail(folder, 0755);
    write_file(folder + "/inner", "", 0421);
    EXPECT_EQ(read_all(folder + "/inner"), (Triplets{4, 2, 1}));
}

TEST(IsFlagSet, LinkTestOnRealFileTypes) {
    TempDir dir;
    write_file(dir / "file", "", 0644);
    mkdir_or_fail(dir / "dir", 0755);
    symlink_or_fail(dir / "file", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (dir / "socket").c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    const struct {
        const char *name;
        int is_link;
    } cases[] = {{"link", 1}, {"file", 0}, {"dir", 0}, {"fifo", 0}, {"socket", 0}};
    for (const auto &c : cases) {
        struct stat st{};
        ASSERT_EQ(::lstat((dir / c.name).c_str(), &st), 0);
        EXPECT_EQ(Orvane_isFlagSet(st.st_mode, 0120000), c.is_link) << c.name;
        EXPECT_EQ(Orvane_isFlagSet(st.st_mode, 0), 1) << c.name;
    }
    ::close(sock);
}

TEST(IsFlagSet, EveryBitOfTheFlagsMustBeSet) {
    const struct {
        mode_t value;
        mode_t flags;
        int expected;
    } cases[] = {
        {0, 0, 1},         {0xFFFFFFFFu, 0, 1}, {0640, 0400, 1},
        {0640, 0100, 0},   {0640, 0600, 1},     {0640, 0700, 0},
        {04755, 04000, 1}, {0, 0400, 0},        {0xFFFFFFFFu, 0xFFFFFFFFu, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Orvane_isFlagSet(c.value, c.flags), c.expected)
            << std::oct << c.value << " & " << c.flags;
}
