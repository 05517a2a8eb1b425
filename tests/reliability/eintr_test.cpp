// The EINTR rule against real injection. eintr.sh runs one of these tests in
// a process that strace traces, injecting EINTR into one system call on one
// path, ORVANE_FAULT_DIR/target, and counts the injected and the completed
// calls; the test checks what the caller sees. The fixtures are made with
// calls outside the traced set (open and fchmod, never chmod or lstat on the
// path while that is the traced call). Outside eintr.sh the tests skip.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "natives.hpp"
#include "orvane_test.hpp"

using namespace orvane_test;

namespace {

class Eintr : public testing::Test {
protected:
    void SetUp() override {
        const char *dir = std::getenv("ORVANE_FAULT_DIR");
        if (dir == nullptr) GTEST_SKIP() << "runs under eintr.sh, which injects the faults";
        target_ = std::string(dir) + "/target";
    }

    // A regular file made without chmod or lstat.
    void make_file(mode_t mode) {
        const int fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fchmod(fd, mode), 0);
        ::close(fd);
    }

    struct stat64 status() {
        struct stat64 st{};
        EXPECT_EQ(::lstat64(target_.c_str(), &st), 0);
        return st;
    }

    std::string target_;
};

// lstat (newfstatat): the status query of every attribute native.
TEST_F(Eintr, LstatIsRepeated) {
    REQUIRE_NATIVE(getUserPermissions);
    make_file(0640);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getUserPermissions(env(), nullptr, jstr(target_)),
              6);
    expect_no_exception();
}

TEST_F(Eintr, LstatRepeatedUntilItFails) {
    REQUIRE_NATIVE(getUserPermissions);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getUserPermissions(env(), nullptr, jstr(target_)),
              0);
    expect_raised(FILE_NOT_FOUND, NOT_FOUND, 2);
}

// The mode writes hold the file with open(O_PATH) and write through the
// descriptor; the file is made under another name, so that the open the test
// makes is not the traced one.
TEST_F(Eintr, ModeWriteOpenIsRepeated) {
    REQUIRE_NATIVE(setUserPermissions);
    const std::string made = target_ + ".made";
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchmod(fd, 0644), 0);
    ::close(fd);
    ASSERT_EQ(::rename(made.c_str(), target_.c_str()), 0);
    Java_com_tarn_io_file_UnixOrvane_setUserPermissions(env(), nullptr, jstr(target_), 5);
    expect_no_exception();
    EXPECT_EQ(status().st_mode & 07777, 0544u);
}

TEST_F(Eintr, LchownIsRepeated) {
    REQUIRE_NATIVE(setFileOwner);
    make_file(0644);
    // Root gives the file away; anybody else gives it to themselves.
    const uid_t uid = is_root() ? 12345 : ::getuid();
    Java_com_tarn_io_file_UnixOrvane_setFileOwner(env(), nullptr, jstr(target_),
                                                  jstr(std::to_string(uid)));
    expect_no_exception();
    EXPECT_EQ(status().st_uid, uid);
}

TEST_F(Eintr, SymlinkIsRepeated) {
    REQUIRE_NATIVE(createSymLink);
    Java_com_tarn_io_file_UnixOrvane_createSymLink(env(), nullptr, jstr(target_),
                                                   jstr("some/text"));
    expect_no_exception();
    char text[64] = {};
    ASSERT_EQ(::readlink(target_.c_str(), text, sizeof text - 1), 9);
    EXPECT_STREQ(text, "some/text");
}

// The final EEXIST of a repeated symlink raises nothing and changes nothing.
TEST_F(Eintr, SymlinkRepeatedUntilItFindsTheEntry) {
    REQUIRE_NATIVE(createSymLink);
    make_file(0600);
    Java_com_tarn_io_file_UnixOrvane_createSymLink(env(), nullptr, jstr(target_), jstr("x"));
    expect_no_exception();
    EXPECT_TRUE(S_ISREG(status().st_mode));
}

TEST_F(Eintr, UnlinkIsRepeated) {
    REQUIRE_NATIVE(symlinkDelete);
    make_file(0600);
    Java_com_tarn_io_file_UnixOrvane_symlinkDelete(env(), nullptr, jstr(target_));
    expect_no_exception();
    EXPECT_NE(::access(target_.c_str(), F_OK), 0);
}

TEST_F(Eintr, UnlinkRepeatedUntilItFails) {
    REQUIRE_NATIVE(symlinkDelete);
    Java_com_tarn_io_file_UnixOrvane_symlinkDelete(env(), nullptr, jstr(target_));
    expect_raised(FILE_NOT_FOUND, LINK_NOT_FOUND, 2);
}

TEST_F(Eintr, StatfsOfFreeSpaceIsRepeated) {
    REQUIRE_NATIVE(getFreeSpace);
    make_file(0600);
    // The superuser's count includes the reserved blocks, so it is not 0 on
    // any file system that has room for this file.
    const jlong free = Java_com_tarn_io_file_UnixOrvane_getFreeSpace(env(), nullptr, jstr(target_));
    expect_no_exception();
    if (is_root()) {
        EXPECT_GT(free, 0);
    }
}

TEST_F(Eintr, StatfsOfSizeIsRepeated) {
    REQUIRE_NATIVE(getFileSystemSize);
    make_file(0600);
    EXPECT_GT(Java_com_tarn_io_file_UnixOrvane_getFileSystemSize(env(), nullptr, jstr(target_)), 0);
    expect_no_exception();
}

TEST_F(Eintr, StatfsRepeatedUntilItFails) {
    REQUIRE_NATIVE(getFreeSpace);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getFreeSpace(env(), nullptr, jstr(target_)), 0);
    expect_raised(FILE_NOT_FOUND, SPACE_NOT_FOUND, 2);
}

// readlink is made once: its EINTR is the caller's error.
TEST_F(Eintr, ReadlinkIsNotRepeated) {
    REQUIRE_NATIVE(getSymLinkValue);
    ASSERT_EQ(::symlink("x", target_.c_str()), 0);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(env(), nullptr, jstr(target_)),
              nullptr);
    expect_raised(IO_ERROR, "System error occured.", 4);
}

}  // namespace
