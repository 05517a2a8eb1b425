// What the real system cannot produce on demand, forced into a test build of
// the library: failing allocations while the mount list grows, JNI calls that
// return null, and a statfs whose transfer size is not its block unit.
#include <gtest/gtest.h>
#include <sys/statfs.h>

#include <string>
#include <vector>

#include "Orvane_log.h"
#include "UnixOrvane_filesys.h"
#include "com_tarn_io_file_UnixOrvane.h"
#include "filesys_test.hpp"
#include "forced_failures.h"
#include "jni_interposer.hpp"
#include "orvane_test.hpp"

namespace {

using filesys_test::entries_of;
using filesys_test::MtabFixture;
using filesys_test::strings_of;
using orvane_test::env;
using orvane_test::JniCall;
using orvane_test::JniInterposer;
using orvane_test::jstr;
using orvane_test::take_exception;

constexpr const char *THREE_ENTRIES =
    "proc /proc proc rw 0 0\ntmpfs /tmp tmpfs rw 0 0\ntmpfs /run tmpfs rw 0 0\n";
const std::vector<std::string> THREE_DIRS = {"/proc", "/tmp", "/run"};

constexpr const char *ARRAY_FAILED = "Failed to allocate memory for a resized mount list array.";
constexpr const char *STRING_FAILED =
    "Failed to allocate memory for a new string for the mount list.";

jobjectArray mounted(JNIEnv *through = env()) {
    return Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems(through, nullptr);
}

// Each entry costs a fresh array and then its string: allocation 2k - 1 is
// the array for entry k, allocation 2k its string.
TEST(MountListAllocation, EveryAllocationNeededAndEachFailureLeavesTheEntriesBefore) {
    MtabFixture fixture;
    FILESYS_REQUIRE_MTAB_FIXTURE(fixture);
    fixture.write(THREE_ENTRIES);

    forced_malloc_reset(0);
    int status = -1;
    char **list = UnixOrvane_getMountList(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(entries_of(list), THREE_DIRS);
    EXPECT_EQ(forced_malloc_calls(), 6);
    UnixOrvane_freeMountList(list);
    EXPECT_EQ(forced_malloc_live(), 0);

    for (long nth = 1; nth <= 6; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
        const bool array_failed = nth % 2 == 1;
        const std::vector<std::string> before(THREE_DIRS.begin(),
                                              THREE_DIRS.begin() + (nth - 1) / 2);
        std::vector<std::string> log;
        {
            orvane_test::StdoutCapture capture;
            forced_malloc_reset(nth);
            status = -1;
            list = UnixOrvane_getMountList(&status);
            log = capture.messages();
        }
        // The failure's log line takes a thread-id text; the table takes nothing more.
        EXPECT_EQ(forced_malloc_calls(), nth + Orvane_log_is_dbg_enabled())
            << "reading goes on after the failure";
        EXPECT_EQ(status, ORVANE_OUT_OF_MEMORY);
        EXPECT_EQ(list == nullptr, nth == 1);
        EXPECT_EQ(entries_of(list), before);
        UnixOrvane_freeMountList(list);
        EXPECT_EQ(forced_malloc_live(), 0);
        if (Orvane_log_is_dbg_enabled()) {
            EXPECT_EQ(log, std::vector<std::string>{array_failed ? ARRAY_FAILED : STRING_FAILED});
        }

        // Without a status the list is the same.
        forced_malloc_reset(nth);
        list = UnixOrvane_getMountList(nullptr);
        EXPECT_EQ(entries_of(list), before);
        UnixOrvane_freeMountList(list);
        EXPECT_EQ(forced_malloc_live(), 0);
    }
    forced_malloc_reset(0);
}

TEST(MountListAllocation, NativeRaisesReleasesThePartialListAndReturnsNull) {
    MtabFixture fixture;
    FILESYS_REQUIRE_MTAB_FIXTURE(fixture);
    fixture.write(THREE_ENTRIES);
    // The first array, a later array, a string.
    for (long nth : {1L, 3L, 4L}) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
        forced_malloc_reset(nth);
        EXPECT_EQ(mounted(), nullptr);
        orvane_test::expect_raised(orvane_test::IO_ERROR, orvane_test::MOUNT_LIST_FAILED, 0);
        EXPECT_EQ(forced_malloc_live(), 0);
    }
    forced_malloc_reset(0);
}

TEST(MountListJni, NullFromTheVirtualMachineEndsTheCallWithItsError) {
    MtabFixture fixture;
    FILESYS_REQUIRE_MTAB_FIXTURE(fixture);
    fixture.write(THREE_ENTRIES);
    struct Case {
        JniCall call;
        int nth;
        const char *what;
    };
    // A string is made for the array's initial element first, then one string
    // per entry.
    const Case cases[] = {
        {JniCall::FindClass, 1, "the element class"},
        {JniCall::NewString, 1, "the initial element"},
        {JniCall::NewObjectArray, 1, "the array"},
        {JniCall::NewString, 2, "the first entry's string"},
        {JniCall::NewString, 4, "the last entry's string"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(orvane_test::name_of(c.call)) + " fails for " + c.what);
        forced_malloc_reset(0);
        jobjectArray result;
        int pending_calls;
        {
            JniInterposer jni;
            jni.fail(c.call, c.nth);
            result = mounted(jni.get());
            pending_calls = static_cast<int>(jni.calls_while_pending.size());
            EXPECT_EQ(jni.uses(), c.nth) << "no further call after the failure";
        }
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(pending_calls, 0);
        orvane_test::expect_raised("java.lang.OutOfMemoryError", orvane_test::FORCED_MESSAGE);
        EXPECT_EQ(forced_malloc_live(), 0) << "the mount list was not released";
    }

    // The layer itself changes nothing.
    {
        JniInterposer jni;
        EXPECT_EQ(strings_of(mounted(jni.get())), THREE_DIRS);
    }
    EXPECT_FALSE(take_exception());
}

// FUSE and virtiofs report a transfer size far above the fragment size in
// which they count blocks; the byte counts must use the fragment size.
TEST(SpaceBlockUnit, FragmentSizeCountsNotTransferSize) {
    // A tmpfs of its own, so that its free blocks stay put.
    const char *dir = std::getenv("ORVANE_TEST_TMPFS");
    if (dir == nullptr) GTEST_SKIP() << "needs a tmpfs (run through private-mounts.sh --tmpfs)";
    struct statfs64 real{};
    ASSERT_EQ(::statfs64(dir, &real), 0);
    ASSERT_NE(real.f_frsize, 0);

    forced_statfs_bsize_factor(256);
    int status = -1, errnum = -1;
    const int64_t total = UnixOrvane_getFileSystemSize(dir, &status, &errnum);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errnum, 0);
    const int64_t free_bytes = UnixOrvane_getFreeSpace(dir, &status, &errnum);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errnum, 0);
    orvane_test::StdoutCapture capture;
    const jlong java_total =
        Java_com_tarn_io_file_UnixOrvane_getFileSystemSize(env(), nullptr, jstr(dir));
    const jlong java_free =
        Java_com_tarn_io_file_UnixOrvane_getFreeSpace(env(), nullptr, jstr(dir));
    const std::string log = capture.text();
    forced_statfs_bsize_factor(1);
    EXPECT_FALSE(take_exception());

    const auto unit = static_cast<int64_t>(real.f_frsize);
    EXPECT_EQ(total, unit * static_cast<int64_t>(real.f_blocks));
    EXPECT_EQ(java_total, total);
    // Free space moves while other tests write: bracketed by statfs readings.
    forced_statfs_bsize_factor(256);
    filesys_test::expect_free_space_between(
        dir, [&] { return UnixOrvane_getFreeSpace(dir, &status, &errnum); });
    filesys_test::expect_free_space_between(dir, [&] {
        return Java_com_tarn_io_file_UnixOrvane_getFreeSpace(env(), nullptr, jstr(dir));
    });
    forced_statfs_bsize_factor(1);
    EXPECT_FALSE(take_exception());
    EXPECT_GT(free_bytes, 0);
    EXPECT_GT(java_free, 0);
    if (Orvane_log_is_dbg_enabled()) {
        // The statistics line still shows the transfer size.
        const std::string bsize = "f_bsize: [" + std::to_string(real.f_bsize * 256) + "]";
        EXPECT_NE(log.find(bsize), std::string::npos) << log;
    }
}

}  // namespace
