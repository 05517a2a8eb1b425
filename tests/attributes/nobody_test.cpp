// Run as the unprivileged user 65534: what the kernel refuses to a user that
// is neither the owner nor the superuser.
#include <sys/stat.h>
#include <unistd.h>

#include "attributes_test.hpp"

using namespace orvane_test;
using namespace attributes_test;

namespace {

// Checks which exception, message and errno the natives give when the kernel refuses an
// unprivileged user, 13 being EACCES and 1 EPERM. Root passes these permission checks, so SetUp
// skips the tests for it. The directory tests fill a directory first, then take permissions from
// it, call the natives and give the permissions back at the end. The other tests try to change a
// file the user does not own, or to give away one it does.
class Nobody : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() == 0) GTEST_SKIP() << "runs as an unprivileged user";
    }
};

TEST_F(Nobody, DirectoryWithoutSearchPermissionIsEACCES) {
    TempDir dir;
    const std::string closed = dir / "closed";
    // Opened to the owner at first, because the file inside can only be created while the
    // directory can be searched and written.
    ASSERT_EQ(::mkdir(closed.c_str(), 0700), 0);
    write_file(closed + "/file");
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    for (const PathNative &n : path_natives()) {
        SCOPED_TRACE(n.name);
        // The return value is 0 for every native here, so only the pending exception tells the
        // failure.
        EXPECT_EQ(call_with(n, closed + "/file"), 0);
        // The two natives that change a directory entry have messages of their own; the others
        // fail as a status query.
        const char *message = n.name == "createSymLink"   ? CREATE_DENIED
                              : n.name == "symlinkDelete" ? REMOVE_DENIED
                                                          : QUERY_DENIED;
        expect_raised(ACCESS_DENIED, message, 13);
    }
    // Without its permissions back, this user could not reach the file inside to remove it.
    ASSERT_EQ(::chmod(closed.c_str(), 0700), 0);
}

TEST_F(Nobody, DirectoryWithoutWritePermissionKeepsItsEntries) {
    TempDir dir;
    const std::string shut = dir / "shut";
    ASSERT_EQ(::mkdir(shut.c_str(), 0700), 0);
    make_link("target", shut + "/link");
    // 0500 keeps read and search but drops write, which is what adding or removing an entry needs.
    // The link can still be looked up, so the refusal concerns the change itself.
    ASSERT_EQ(::chmod(shut.c_str(), 0500), 0);
    Java_com_tarn_io_file_UnixOrvane_createSymLink(env(), nullptr, jstr(shut + "/new"),
                                                   jstr("target"));
    expect_raised(ACCESS_DENIED, CREATE_DENIED, 13);
    Java_com_tarn_io_file_UnixOrvane_symlinkDelete(env(), nullptr, jstr(shut + "/link"));
    expect_raised(ACCESS_DENIED, REMOVE_DENIED, 13);
    EXPECT_TRUE(exists(shut + "/link"));
    ASSERT_EQ(::chmod(shut.c_str(), 0700), 0);
}

TEST_F(Nobody, ChangesToAFileOfAnotherUserAreEPERM) {
    // The root directory belongs to root; each change would write what it has.
    const struct stat root = lstat_of("/");
    // If the runner owned "/", the mode changes below would be allowed and the expected EPERM
    // would not come.
    ASSERT_NE(root.st_uid, ::geteuid());
    const jstring path = jstr("/");
    // With a root mode of 0755, (0755 >> 6) & 7 is 7, and the other two triplets are 5 and 5. A
    // native that skipped the write when nothing changes would raise no exception and fail here.
    const int user = (root.st_mode >> 6) & 7;
    Java_com_tarn_io_file_UnixOrvane_setUserPermissions(env(), nullptr, path, user);
    expect_raised(IO_ERROR, UNKNOWN_ERROR, 1);
    Java_com_tarn_io_file_UnixOrvane_setPermissions(env(), nullptr, path, user,
                                                    (root.st_mode >> 3) & 7, root.st_mode & 7);
    expect_raised(IO_ERROR, UNKNOWN_ERROR, 1);
    Java_com_tarn_io_file_UnixOrvane_setUIDBit(env(), nullptr, path, (root.st_mode & S_ISUID) != 0);
    expect_raised(IO_ERROR, UNKNOWN_ERROR, 1);
    Java_com_tarn_io_file_UnixOrvane_setStickyBit(env(), nullptr, path,
                                                  (root.st_mode & S_ISVTX) != 0);
    expect_raised(IO_ERROR, UNKNOWN_ERROR, 1);
    // Even the current owner's id is refused, since the caller is not the owner. The text is
    // decimal, so no name lookup is involved.
    Java_com_tarn_io_file_UnixOrvane_setFileOwner(env(), nullptr, path,
                                                  jstr(std::to_string(root.st_uid)));
    expect_raised(ACCESS_DENIED, CHOWN_DENIED, 1);
    Java_com_tarn_io_file_UnixOrvane_setFileGroup(env(), nullptr, path,
                                                  jstr(std::to_string(root.st_gid)));
    expect_raised(ACCESS_DENIED, CHOWN_DENIED, 1);
}

TEST_F(Nobody, GivingAwayAnOwnFileIsEPERM) {
    TempDir dir;
    const std::string file = dir / "file";
    write_file(file);
    Java_com_tarn_io_file_UnixOrvane_setFileOwner(env(), nullptr, jstr(file), jstr("0"));
    expect_raised(ACCESS_DENIED, CHOWN_DENIED, 1);
    // An owner may hand a file only to a group it belongs to, so this expects a runner outside
    // group 0.
    Java_com_tarn_io_file_UnixOrvane_setFileGroup(env(), nullptr, jstr(file), jstr("0"));
    expect_raised(ACCESS_DENIED, CHOWN_DENIED, 1);
    EXPECT_EQ(lstat_of(file).st_uid, ::geteuid());
    EXPECT_EQ(lstat_of(file).st_gid, ::getegid());
}

}  // namespace
