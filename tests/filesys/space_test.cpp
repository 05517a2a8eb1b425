// Free and total space: against statfs on the real file systems, by the
// caller's privilege, with the errors of the query, on a 16 TiB tmpfs, and
// with errors injected into statfs from outside the process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Orvane_log.h"
#include "UnixOrvane_filesys.h"
#include "com_tarn_io_file_UnixOrvane.h"
#include "filesys_test.hpp"
#include "orvane_test.hpp"

namespace {

using filesys_test::expect_free_space_between;
using filesys_test::statfs_of;
using filesys_test::unit_of;
using filesys_test::usable_blocks;
using orvane_test::ACCESS_DENIED;
using orvane_test::env;
using orvane_test::expect_raised;
using orvane_test::FILE_NOT_FOUND;
using orvane_test::IO_ERROR;
using orvane_test::jstr;
using orvane_test::SPACE_DENIED;
using orvane_test::SPACE_NOT_FOUND;
using orvane_test::SPACE_UNEXPECTED;
using orvane_test::take_exception;
using orvane_test::TempDir;

jlong java_free(const std::string &path) {
    return Java_com_tarn_io_file_UnixOrvane_getFreeSpace(env(), nullptr, jstr(path));
}
jlong java_total(const std::string &path) {
    return Java_com_tarn_io_file_UnixOrvane_getFileSystemSize(env(), nullptr, jstr(path));
}

TEST(SpaceQuery, FreeSpaceFollowsTheEffectiveUser) {
    const struct statfs64 root = statfs_of("/");
    if (root.f_bfree == root.f_bavail)
        GTEST_SKIP() << "the root file system holds no blocks back from unprivileged users";
    SCOPED_TRACE(::geteuid() == 0 ? "superuser: every free block" : "unprivileged: f_bavail");
    expect_free_space_between("/", [] { return java_free("/"); });
    EXPECT_FALSE(take_exception());
    int status = -1, errnum = -1;
    expect_free_space_between("/", [&] { return UnixOrvane_getFreeSpace("/", &status, &errnum); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errnum, 0);
}

TEST(SpaceQuery, TotalIsTheWholeFileSystemOfAnyPathOnIt) {
    TempDir dir;
    orvane_test::write_file(dir / "file", "x");
    for (const std::string &path : {std::string("/"), dir.path(), dir / "file"}) {
        SCOPED_TRACE(path);
        const struct statfs64 r = statfs_of(path);
        const auto expected = static_cast<int64_t>(unit_of(r) * r.f_blocks);
        EXPECT_EQ(java_total(path), expected);
        EXPECT_FALSE(take_exception());
        int status = -1, errnum = -1;
        EXPECT_EQ(UnixOrvane_getFileSystemSize(path.c_str(), &status, &errnum), expected);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(errnum, 0);
    }
    // A file names its file system as its directory does.
    expect_free_space_between(dir.path(), [&] { return java_free(dir / "file"); });
}

TEST(SpaceQuery, FailuresOfTheQueryRaiseByErrno) {
    TempDir dir;
    orvane_test::write_file(dir / "file");
    ASSERT_EQ(::mkdir((dir / "locked").c_str(), 0), 0);
    ASSERT_EQ(::symlink("loop", (dir / "loop").c_str()), 0);
    struct Case {
        std::string path;
        int errnum;
        int status;
        orvane_test::Kind kind;
        const char *message;
    };
    std::vector<Case> cases = {
        {dir / "missing", ENOENT, ORVANE_FILE_NOT_FOUND, FILE_NOT_FOUND, SPACE_NOT_FOUND},
        {dir / "file/below", ENOTDIR, ORVANE_FILE_NOT_FOUND, FILE_NOT_FOUND, SPACE_NOT_FOUND},
        // An errno that no rule names.
        {dir / "loop", ELOOP, ORVANE_IO_ERROR, IO_ERROR, SPACE_UNEXPECTED},
    };
    // The superuser may search any directory.
    if (::geteuid() != 0) {
        cases.push_back(
            {dir / "locked/inside", EACCES, ORVANE_ACCESS_DENIED, ACCESS_DENIED, SPACE_DENIED});
    }
    using Native = jlong (*)(JNIEnv *, jclass, jstring);
    using Layer = int64_t (*)(const char *, int *, int *) noexcept;
    const std::pair<Native, Layer> queries[] = {
        {Java_com_tarn_io_file_UnixOrvane_getFreeSpace, UnixOrvane_getFreeSpace},
        {Java_com_tarn_io_file_UnixOrvane_getFileSystemSize, UnixOrvane_getFileSystemSize},
    };
    for (const Case &c : cases) {
        for (const auto &[native, layer] : queries) {
            SCOPED_TRACE(c.path + ", errno " + std::to_string(c.errnum));
            EXPECT_EQ(native(env(), nullptr, jstr(c.path)), 0);
            expect_raised(c.kind, c.message, c.errnum);

            int status = -1, errnum = -1;
            EXPECT_EQ(layer(c.path.c_str(), &status, &errnum), 0);
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(errnum, c.errnum);
            EXPECT_EQ(layer(c.path.c_str(), nullptr, nullptr), 0);
        }
    }
}

TEST(SpaceQuery, PathTooLong) {
    // 4095 bytes of it name the root directory: the cut path would be answered.
    std::string path = "/";
    while (path.size() < 6000) path += "./";
    for (auto native : {Java_com_tarn_io_file_UnixOrvane_getFreeSpace,
                        Java_com_tarn_io_file_UnixOrvane_getFileSystemSize}) {
        EXPECT_EQ(native(env(), nullptr, jstr(path)), 0);
        expect_raised(FILE_NOT_FOUND, SPACE_NOT_FOUND, ENAMETOOLONG);
    }
    // Given whole to the Unix layer, the kernel refuses it.
    for (auto layer : {UnixOrvane_getFreeSpace, UnixOrvane_getFileSystemSize}) {
        int status = -1, errnum = -1;
        EXPECT_EQ(layer(path.c_str(), &status, &errnum), 0);
        EXPECT_EQ(status, ORVANE_FILE_NOT_FOUND);
        EXPECT_EQ(errnum, ENAMETOOLONG);
    }
}

TEST(SpaceQuery, NullPaths) {
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getFreeSpace(env(), nullptr, nullptr), 0);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getFileSystemSize(env(), nullptr, nullptr), 0);
    EXPECT_FALSE(take_exception());

    for (auto layer : {UnixOrvane_getFreeSpace, UnixOrvane_getFileSystemSize}) {
        int status = -1, errnum = -1;
        EXPECT_EQ(layer(nullptr, &status, &errnum), 0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(errnum, 0);
        EXPECT_EQ(layer(nullptr, nullptr, nullptr), 0);
    }
    // Without status and error number pointers a query still answers.
    const struct statfs64 r = statfs_of("/");
    EXPECT_EQ(UnixOrvane_getFileSystemSize("/", nullptr, nullptr),
              static_cast<int64_t>(unit_of(r) * r.f_blocks));
    expect_free_space_between("/", [] { return UnixOrvane_getFreeSpace("/", nullptr, nullptr); });
}

// ---- A 16 TiB tmpfs of the test's own: counts above 32 bits, nothing moving.

class SpaceOnLargeTmpfs : public testing::Test {
protected:
    void SetUp() override {
        const char *dir = std::getenv("ORVANE_TEST_TMPFS");
        if (dir == nullptr) GTEST_SKIP() << "needs a tmpfs (run through private-mounts.sh)";
        dir_ = dir;
        record_ = statfs_of(dir_);
        ASSERT_GT(record_.f_blocks, UINT32_MAX) << "mount it with size=16T";
    }
    std::string statistics_line() const {
        return "For filesystem containing [" + dir_ + "], f_bfree: [" +
               std::to_string(record_.f_bfree) + "], f_bavail: [" +
               std::to_string(record_.f_bavail) + "], f_bsize: [" +
               std::to_string(record_.f_bsize) + "], f_blocks: [" +
               std::to_string(record_.f_blocks) + "]";
    }
    // The log from the native's query line on (the intake's own lines before it).
    static std::vector<std::string> from_query_line(std::vector<std::string> messages) {
        auto first = std::find_if(messages.begin(), messages.end(), [](const std::string &m) {
            return m.find("disk space query being made") != std::string::npos;
        });
        return {first, messages.end()};
    }

    std::string dir_;
    struct statfs64 record_{};
};

TEST_F(SpaceOnLargeTmpfs, ByteCountsAndStatisticsInFull) {
    EXPECT_EQ(java_total(dir_), int64_t{16} << 40);
    EXPECT_EQ(java_free(dir_), static_cast<int64_t>(unit_of(record_) * usable_blocks(record_)));
    EXPECT_FALSE(take_exception());
}

TEST_F(SpaceOnLargeTmpfs, LogLines) {
    if (!Orvane_log_is_dbg_enabled() || !Orvane_log_is_entryexit_enabled())
        GTEST_SKIP() << "needs __JNI_ORVANE_DEBUG and __JNI_ORVANE_ENTRYEXIT";
    const char *authority = ::geteuid() == 0
                                ? "Current process is running under superuser authority."
                                : "Current process is running under standard user authority.";
    {
        orvane_test::StdoutCapture capture;
        java_free(dir_);
        const std::vector<std::string> messages = capture.messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front(), "> entering: [Java_com_tarn_io_file_UnixOrvane_getFreeSpace]");
        EXPECT_EQ(from_query_line(messages),
                  (std::vector<std::string>{
                      "Free disk space query being made using base file path: [" + dir_ + "]",
                      "> entering: [UnixOrvane_getFreeSpace]", statistics_line(), authority,
                      "< exiting: [UnixOrvane_getFreeSpace]",
                      "< exiting: [Java_com_tarn_io_file_UnixOrvane_getFreeSpace]"}));
    }
    {
        orvane_test::StdoutCapture capture;
        java_total(dir_);
        EXPECT_EQ(from_query_line(capture.messages()),
                  (std::vector<std::string>{
                      "Total disk space query being made using base file path: [" + dir_ + "]",
                      "> entering: [UnixOrvane_getFileSystemSize]", statistics_line(),
                      "< exiting: [UnixOrvane_getFileSystemSize]",
                      "< exiting: [Java_com_tarn_io_file_UnixOrvane_getFileSystemSize]"}));
    }
    {
        orvane_test::StdoutCapture capture;
        Java_com_tarn_io_file_UnixOrvane_getFreeSpace(env(), nullptr, nullptr);
        EXPECT_EQ(capture.messages(),
                  (std::vector<std::string>{
                      "> entering: [Java_com_tarn_io_file_UnixOrvane_getFreeSpace]",
                      "< exiting: [Java_com_tarn_io_file_UnixOrvane_getFreeSpace]"}));
    }
}

// ---- statfs failing from outside (inject-statfs.sh runs the program under
// strace, which makes statfs of ORVANE_INJECTED_PATH fail).

class SpaceInjected : public testing::Test {
protected:
    void SetUp() override {
        const char *path = std::getenv("ORVANE_INJECTED_PATH");
        const char *error = std::getenv("ORVANE_INJECTED_ERROR");
        if (path == nullptr || error == nullptr)
            GTEST_SKIP() << "needs statfs errors injected (run through inject-statfs.sh)";
        path_ = path;
        error_ = error;
    }
    std::string path_;
    std::string error_;
};

TEST_F(SpaceInjected, NotImplementedIsAnUnexpectedError) {
    if (error_ != "ENOSYS") GTEST_SKIP() << "statfs fails with " << error_;
    for (auto native : {Java_com_tarn_io_file_UnixOrvane_getFreeSpace,
                        Java_com_tarn_io_file_UnixOrvane_getFileSystemSize}) {
        EXPECT_EQ(native(env(), nullptr, jstr(path_)), 0);
        expect_raised(IO_ERROR, SPACE_UNEXPECTED, ENOSYS);
    }
    for (auto layer : {UnixOrvane_getFreeSpace, UnixOrvane_getFileSystemSize}) {
        int status = -1, errnum = -1;
        EXPECT_EQ(layer(path_.c_str(), &status, &errnum), 0);
        EXPECT_EQ(status, ORVANE_NOT_SUPPORTED);
        EXPECT_EQ(errnum, ENOSYS);
    }
}

TEST_F(SpaceInjected, InterruptedQueryIsRepeated) {
    if (error_ != "EINTR") GTEST_SKIP() << "statfs fails with " << error_;
    // The test's own statfs names the directory otherwise, so it is never hit.
    const struct statfs64 r = statfs_of(path_ + "/.");
    EXPECT_EQ(java_total(path_), static_cast<int64_t>(unit_of(r) * r.f_blocks));
    EXPECT_FALSE(take_exception());
    int status = -1, errnum = -1;
    EXPECT_EQ(UnixOrvane_getFileSystemSize(path_.c_str(), &status, &errnum),
              static_cast<int64_t>(unit_of(r) * r.f_blocks));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errnum, 0);
}

}  // namespace
