// What every native of the file attribute operations shares: null arguments,
// paths that name nothing, paths too long to take in, links never followed.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "attributes_test.hpp"

using namespace orvane_test;
using namespace attributes_test;

namespace {

// Runs each path native with a null path, then the natives with two strings with their second or
// both strings null. Each must return 0 and raise the I/O error with its own text and errno 0,
// since no system call has failed.
TEST(NullArguments, RaiseIoErrorWithErrnoZeroAndReturnNothing) {
    JNIEnv *e = env();
    const jstring some = jstr("/tmp");
    struct Case {
        const char *what;
        std::function<long()> call;
        const char *message;
    };
    const char *owner_null = "filename or username passed in was NULL.";
    const char *group_null = "filename or groupname passed in was NULL.";
    const char *link_null = "filename to link to, and/or from, passed in was NULL.";
    // The cases keep pointers into the names and references to the entries of this vector, so it
    // must outlive them and must not be changed once they are built.
    const auto natives = path_natives();
    std::vector<Case> cases;
    // The three natives that take a second string have a message that covers both arguments; the
    // rest share NULL_PATH.
    for (const PathNative &n : natives)
        cases.push_back({n.name.c_str(), [&n] { return n.call(nullptr); },
                         n.name == "setFileOwner"    ? owner_null
                         : n.name == "setFileGroup"  ? group_null
                         : n.name == "createSymLink" ? link_null
                                                     : NULL_PATH});
    // Here the path is valid, so just the second argument can cause the error. The message is the
    // same as for a null path.
    cases.push_back({"setFileOwner user",
                     [&] {
                         Java_com_tarn_io_file_UnixOrvane_setFileOwner(e, nullptr, some, nullptr);
                         return 0L;
                     },
                     owner_null});
    cases.push_back({"setFileGroup group",
                     [&] {
                         Java_com_tarn_io_file_UnixOrvane_setFileGroup(e, nullptr, some, nullptr);
                         return 0L;
                     },
                     group_null});
    cases.push_back({"createSymLink target",
                     [&] {
                         Java_com_tarn_io_file_UnixOrvane_createSymLink(e, nullptr, jstr("/tmp/x"),
                                                                        nullptr);
                         return 0L;
                     },
                     link_null});
    // With both arguments null the error must still be raised once, with the same text.
    cases.push_back({"createSymLink both",
                     [&] {
                         Java_com_tarn_io_file_UnixOrvane_createSymLink(e, nullptr, nullptr,
                                                                        nullptr);
                         return 0L;
                     },
                     link_null});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 0);
        expect_raised(IO_ERROR, c.message, 0);
    }
}

// A path of more than 4095 bytes whose first 4095 bytes name a file: cut by
// the intake, it would reach that file.
class LongPath : public ::testing::Test {
protected:
    // Builds the path from directories of 200 characters and a file name that fills the rest. From
    // a directory path of 20 bytes, 19 rounds of 201 bytes give 3839, leaving 256 for a slash and
    // 255 letters f.
    void SetUp() override {
        std::string path = dir.path();
        const std::string part(200, 'd');
        // Stopping at 256 or less keeps the last name within the 255 bytes a file name may have. A
        // round takes 201 bytes from more than 256, so at least 56 remain and the name cannot come
        // out empty.
        while (4095 - path.size() > 256) {
            path += "/" + part;
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path.size();
        }
        path += "/" + std::string(4095 - path.size() - 1, 'f');
        // The tests add one byte to this path, so its length must be exact: with one byte less,
        // the longer path would still fit.
        ASSERT_EQ(path.size(), 4095u);
        file = path;
        write_file(file, "", 0644);
    }

    TempDir dir;
    std::string file;
};

// Tries the 4096-byte path on each native, and after each call compares the file's mode and owners
// with those from before. A path cut to 4095 bytes would name the file itself, and a setter would
// then change it.
TEST_F(LongPath, IsRefusedBeforeAnySystemCallWithENAMETOOLONG) {
    const struct stat before = lstat_of(file);
    for (const PathNative &n : path_natives()) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(call_with(n, file + "x"), 0);
        // 36 is ENAMETOOLONG on Linux.
        expect_raised(FILE_NOT_FOUND, n.not_found, 36);
        const struct stat after = lstat_of(file);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
    }
    // The whole path works.
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getUserPermissions(env(), nullptr, jstr(file)), 6);
    // The file's mode is still 0644, hence the 6 above; this also shows that 4095 bytes are
    // accepted.
    expect_no_exception();
}

// Covers the two strings of createSymLink separately: first a link path that is too long, then a
// target that is too long.
TEST_F(LongPath, CutLinkPathOrTargetMakesNoLink) {
    // The cut link path would name a free entry next to the file.
    const std::string free_entry = file.substr(0, file.size() - 1) + "g";
    // free_entry is the file's path with its last f turned into g, so it is 4095 bytes long and
    // unused. Cut to that length, the path passed here would let the link be made.
    Java_com_tarn_io_file_UnixOrvane_createSymLink(env(), nullptr, jstr(free_entry + "x"),
                                                   jstr("target"));
    expect_raised(FILE_NOT_FOUND, NOT_FOUND, 36);
    EXPECT_FALSE(exists(free_entry));

    const std::string link = dir / "link";
    // The link path is short and free, so the length of the target alone must stop the call.
    Java_com_tarn_io_file_UnixOrvane_createSymLink(env(), nullptr, jstr(link), jstr(file + "x"));
    expect_raised(FILE_NOT_FOUND, NOT_FOUND, 36);
    EXPECT_FALSE(exists(link));
}

TEST(MissingPaths, RaiseFileNotFoundWithTheErrnoOfTheCall) {
    TempDir dir;
    write_file(dir / "file");
    struct Case {
        std::string path;
        int errnum;
    };
    // 2 is ENOENT and 20 is ENOTDIR: the third path goes through a regular file as if it were a
    // directory.
    const Case cases[] = {
        {dir / "missing", 2},
        {dir / "missing/deeper", 2},
        {dir / "file/below", 20},
    };
    for (const Case &c : cases) {
        for (const PathNative &n : path_natives()) {
            // A link can be made at dir/missing; it needs a missing directory.
            if (n.name == "createSymLink" && c.path == dir / "missing") continue;
            SCOPED_TRACE(n.name + " " + c.path);
            EXPECT_EQ(call_with(n, c.path), 0);
            expect_raised(FILE_NOT_FOUND, n.not_found, c.errnum);
        }
    }
    // The empty path names nothing either.
    for (const PathNative &n : path_natives()) {
        // createSymLink is not skipped here, because an empty link path cannot be created either.
        SCOPED_TRACE(n.name + " empty");
        EXPECT_EQ(call_with(n, ""), 0);
        expect_raised(FILE_NOT_FOUND, n.not_found, 2);
    }
}

// A link to a file with every special bit, and a link to nothing.
class Links : public ::testing::TestWithParam<bool> {
protected:
    // Both links hold a relative text, which the system resolves from the link's own directory.
    // The target file is made for the dangling case too, so the tests can check in both that it
    // was left alone.
    void SetUp() override {
        write_file(target, "", 07755);
        make_link(GetParam() ? "target" : "missing", link);
    }

    // Members are initialised in the order of declaration, and target and link are built from dir,
    // so dir must stay first.
    TempDir dir;
    std::string target = dir / "target";
    std::string link = dir / "link";
};

// On Linux a link's own mode is 0777 with no special bits, so the reads give 7, 7, 7 and three
// zeros. Following the link to the 07755 file would give 7, 5, 5 and three ones, and following the
// dangling one would raise.
TEST_P(Links, ReadsDescribeTheLinkItself) {
    JNIEnv *e = env();
    const jstring p = jstr(link);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getUserPermissions(e, nullptr, p), 7);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getGroupPermissions(e, nullptr, p), 7);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getWorldPermissions(e, nullptr, p), 7);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_isSetUIDBit(e, nullptr, p), 0);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_isSetGIDBit(e, nullptr, p), 0);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_isSetStickyBit(e, nullptr, p), 0);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_isSymLink(e, nullptr, p), 1);
    EXPECT_EQ(utf8_of(Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(e, nullptr, p)),
              GetParam() ? "target" : "missing");
    expect_no_exception();
}

TEST_P(Links, ModeUpdatesLeaveLinkAndTargetAlone) {
    JNIEnv *e = env();
    // Seven of the updates clear bits that the target has set, so a followed link would show: user
    // permissions 0 would turn 07755 into 07055. The last one asks for a bit to be set.
    const std::function<void(jstring)> updates[] = {
        [&](jstring p) { Java_com_tarn_io_file_UnixOrvane_setUserPermissions(e, nullptr, p, 0); },
        [&](jstring p) { Java_com_tarn_io_file_UnixOrvane_setGroupPermissions(e, nullptr, p, 0); },
        [&](jstring p) { Java_com_tarn_io_file_UnixOrvane_setWorldPermissions(e, nullptr, p, 0); },
        [&](jstring p) { Java_com_tarn_io_file_UnixOrvane_setPermissions(e, nullptr, p, 0, 0, 0); },
        [&](jstring p) { Java_com_tarn_io_file_UnixOrvane_setUIDBit(e, nullptr, p, 0); },
        [&](jstring p) { Java_com_tarn_io_file_UnixOrvane_setGIDBit(e, nullptr, p, 0); },
        [&](jstring p) { Java_com_tarn_io_file_UnixOrvane_setStickyBit(e, nullptr, p, 0); },
        [&](jstring p) { Java_com_tarn_io_file_UnixOrvane_setUIDBit(e, nullptr, p, 1); },
    };
    for (std::size_t i = 0; i < std::size(updates); ++i) {
        SCOPED_TRACE(i);
        updates[i](jstr(link));
        expect_no_exception();
        EXPECT_EQ(mode_of(target), 07755u);
        // The link must also still be a link, not a file put in its place.
        EXPECT_TRUE(S_ISLNK(lstat_of(link).st_mode));
        EXPECT_EQ(mode_of(link), 0777u);
    }
}

// Link and target start with different owners, so a read or a change that followed the link would
// show up in the ids.
TEST_P(Links, OwnershipIsTheLinksOwn) {
    ORVANE_REQUIRE_ROOT();
    JNIEnv *e = env();
    own(target, 4242, 4242);
    own(link, 0, 0);
    // The expected names come from the system's user and group databases, so the test does not
    // assume what id 0 is called.
    const passwd *root_user = ::getpwuid(0);
    const group *root_group = ::getgrgid(0);
    ASSERT_TRUE(root_user && root_group);
    EXPECT_EQ(utf8_of(Java_com_tarn_io_file_UnixOrvane_getFileOwner(e, nullptr, jstr(link))),
              root_user->pw_name);
    EXPECT_EQ(utf8_of(Java_com_tarn_io_file_UnixOrvane_getFileGroup(e, nullptr, jstr(link))),
              root_group->gr_name);

    // Two different new ids reveal a user and group that were swapped.
    Java_com_tarn_io_file_UnixOrvane_setFileOwner(e, nullptr, jstr(link), jstr("4343"));
    Java_com_tarn_io_file_UnixOrvane_setFileGroup(e, nullptr, jstr(link), jstr("4344"));
    expect_no_exception();
    EXPECT_EQ(lstat_of(link).st_uid, 4343u);
    EXPECT_EQ(lstat_of(link).st_gid, 4344u);
    EXPECT_EQ(lstat_of(target).st_uid, 4242u);
    EXPECT_EQ(lstat_of(target).st_gid, 4242u);
}

TEST_P(Links, DeleteRemovesTheLinkOnly) {
    Java_com_tarn_io_file_UnixOrvane_symlinkDelete(env(), nullptr, jstr(link));
    expect_no_exception();
    // exists does not follow links, so a dangling link left behind would be noticed.
    EXPECT_FALSE(exists(link));
    EXPECT_TRUE(exists(target));
}

// Runs each test of the fixture with false and true; the lambda gives the two runs readable name
// endings.
INSTANTIATE_TEST_SUITE_P(ToFileAndDangling, Links, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "ToFile" : "Dangling"; });

}  // namespace
