// Mode updates while the path is swapped between a regular file and a link to
// a root file: the link's target never gets the new mode. ModeFallback runs
// the same under without-syscalls fchmodat2, which makes the kernel's fchmodat2 answer
// ENOSYS, so that the writes go through /proc/self/fd.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "attributes_test.hpp"
#include "com_tarn_io_file_PosixNative.h"

using namespace orvane_test;
using namespace attributes_test;

namespace {

struct ModeNative {
    const char *name;
    void (*call)(jstring path);
};

const ModeNative MODE_NATIVES[] = {
    {"setPermissions",
     [](jstring p) {
         Java_com_tarn_io_file_UnixOrvane_setPermissions(env(), nullptr, p, 7, 7, 7);
     }},
    {"setUserPermissions",
     [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setUserPermissions(env(), nullptr, p, 7); }},
    {"setGroupPermissions",
     [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setGroupPermissions(env(), nullptr, p, 7); }},
    {"setWorldPermissions",
     [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setWorldPermissions(env(), nullptr, p, 7); }},
    {"setUIDBit",
     [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setUIDBit(env(), nullptr, p, 1); }},
    {"setGIDBit",
     [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setGIDBit(env(), nullptr, p, 1); }},
    {"setStickyBit",
     [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setStickyBit(env(), nullptr, p, 1); }},
    // The PosixFiles writes report a failure as an errno, not an exception.
    {"PosixSetMode",
     [](jstring p) {
         Java_com_tarn_io_file_PosixNative_setMode(env(), nullptr, p, nullptr, 04755);
     }},
    {"PosixSetPermissions",
     [](jstring p) {
         Java_com_tarn_io_file_PosixNative_setPermissions(env(), nullptr, p, nullptr, 0755);
     }},
};
constexpr const ModeNative &POSIX_SET_MODE = MODE_NATIVES[7];

// Runs native on dir/path for the given time while another thread exchanges
// dir/path with dir/other, one of them a regular file, the other a link to
// a root file of mode 0600 outside dir. The target must keep mode and owner,
// and the native must have changed the regular file at least once (the race
// was run, not dodged).
void run_swap_race(const ModeNative &native, std::chrono::milliseconds time) {
    TempDir dir;
    const std::string target = dir / "target";
    const std::string swapped = dir / "swap";
    ASSERT_EQ(::mkdir(swapped.c_str(), 0777), 0);
    const std::string path = swapped + "/path";
    const std::string other = swapped + "/other";
    write_file(target, "secret", 0600);
    own(target, 0, 0);
    write_file(path, "", 0600);
    make_link(target, other);

    std::atomic<bool> done{false};
    std::thread swapper([&] {
        while (!done.load(std::memory_order_relaxed))
            ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
    });
    const jstring java_path = jstr(path);
    long calls = 0;
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        native.call(java_path);
        env()->ExceptionClear();  // the swap can leave the path missing for an instant
        ++calls;
    }
    done = true;
    swapper.join();

    const struct stat held = lstat_of(target);
    EXPECT_EQ(held.st_mode & 07777, 0600u) << std::oct << (held.st_mode & 07777);
    EXPECT_EQ(held.st_uid, 0u);
    EXPECT_EQ(held.st_gid, 0u);
    // The file that was swapped around got the change.
    const struct stat a = lstat_of(path);
    const struct stat &file = S_ISREG(a.st_mode) ? a : lstat_of(other);
    EXPECT_NE(file.st_mode & 07777, 0600u) << "the file was never changed in " << calls << " calls";
}

class ModeRace : public ::testing::TestWithParam<ModeNative> {};

TEST_P(ModeRace, SwappedInLinkKeepsItsTargetsModeAndOwner) {
    ORVANE_REQUIRE_ROOT();
    run_swap_race(GetParam(), std::chrono::milliseconds(1000));
}

INSTANTIATE_TEST_SUITE_P(EveryModeUpdate, ModeRace, ::testing::ValuesIn(MODE_NATIVES),
                         [](const auto &info) { return std::string(info.param.name); });

class ModeFallback : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("ORVANE_FCHMODAT2_BLOCKED") == nullptr)
            GTEST_SKIP() << "runs under without-syscalls fchmodat2";
    }
};

TEST_F(ModeFallback, WritesThroughProcAndLeavesLinksAlone) {
    TempDir dir;
    const std::string file = dir / "file";
    write_file(file, "", 0644);
    Java_com_tarn_io_file_UnixOrvane_setPermissions(env(), nullptr, jstr(file), 7, 5, 1);
    expect_no_exception();
    EXPECT_EQ(lstat_of(file).st_mode & 07777, 0751u);
    Java_com_tarn_io_file_UnixOrvane_setUIDBit(env(), nullptr, jstr(file), 1);
    expect_no_exception();
    EXPECT_EQ(lstat_of(file).st_mode & 07777, 04751u);

    const std::string link = dir / "link";
    make_link(file, link);
    Java_com_tarn_io_file_UnixOrvane_setWorldPermissions(env(), nullptr, jstr(link), 7);
    expect_no_exception();
    EXPECT_EQ(lstat_of(file).st_mode & 07777, 04751u);
}

TEST_F(ModeFallback, SwappedInLinkKeepsItsTargetsMode) {
    ORVANE_REQUIRE_ROOT();
    run_swap_race(MODE_NATIVES[0], std::chrono::milliseconds(1000));
    run_swap_race(POSIX_SET_MODE, std::chrono::milliseconds(1000));
}

// The path-form write falls back to the held descriptor, which refuses a link
// as the kernel's fchmodat2 does.
TEST_F(ModeFallback, PosixModeWritesHoldTheFileAndRefuseLinks) {
    TempDir dir;
    const std::string file = dir / "file";
    write_file(file, "", 0644);
    EXPECT_EQ(Java_com_tarn_io_file_PosixNative_setMode(env(), nullptr, jstr(file), nullptr, 04751),
              0);
    EXPECT_EQ(lstat_of(file).st_mode & 07777, 04751u);
    EXPECT_EQ(
        Java_com_tarn_io_file_PosixNative_setPermissions(env(), nullptr, jstr(file), nullptr, 0700),
        0);
    EXPECT_EQ(lstat_of(file).st_mode & 07777, 04700u);

    const std::string link = dir / "link";
    make_link(file, link);
    EXPECT_EQ(Java_com_tarn_io_file_PosixNative_setMode(env(), nullptr, jstr(link), nullptr, 0777),
              EOPNOTSUPP);
    EXPECT_EQ(
        Java_com_tarn_io_file_PosixNative_setPermissions(env(), nullptr, jstr(link), nullptr, 0777),
        EOPNOTSUPP);
    EXPECT_EQ(lstat_of(file).st_mode & 07777, 04700u);
    expect_no_exception();
}

// The mount namespace of this process, or of pid 1.
std::string mount_namespace(const char *pid) {
    std::array<char, 64> text{};
    const std::string link = std::string("/proc/") + pid + "/ns/mnt";
    const ssize_t n = ::readlink(link.c_str(), text.data(), text.size() - 1);
    return n > 0 ? std::string(text.data(), static_cast<size_t>(n)) : std::string();
}

TEST_F(ModeFallback, WithoutProcTheWriteIsAnIOErrorAndChangesNothing) {
    ORVANE_REQUIRE_ROOT();
    const std::string own_ns = mount_namespace("self");
    if (own_ns.empty() || own_ns == mount_namespace("1"))
        GTEST_SKIP() << "needs a private mount namespace (unshare -m)";
    TempDir dir;
    const std::string file = dir / "file";
    write_file(file, "", 0644);
    const jstring path = jstr(file);
    ASSERT_EQ(::mount("orvane-no-proc", "/proc", "tmpfs", MS_NOSUID | MS_NODEV, "size=4k"), 0);
    Java_com_tarn_io_file_UnixOrvane_setUserPermissions(env(), nullptr, path, 7);
    const int unmounted = ::umount2("/proc", MNT_DETACH);
    // A kernel without fchmodat2 fails on the missing /proc; a filter's EPERM
    // is what the caller is told when /proc cannot tell otherwise.
    const bool filtered = std::string(std::getenv("ORVANE_FCHMODAT2_BLOCKED")) == "EPERM";
    expect_raised(IO_ERROR, UNKNOWN_ERROR, filtered ? EPERM : ENOENT);
    ASSERT_EQ(unmounted, 0);
    // The PosixFiles write names the kernel's missing call, not a missing file.
    ASSERT_EQ(::mount("orvane-no-proc", "/proc", "tmpfs", MS_NOSUID | MS_NODEV, "size=4k"), 0);
    const jint posix =
        Java_com_tarn_io_file_PosixNative_setMode(env(), nullptr, path, nullptr, 0700);
    ASSERT_EQ(::umount2("/proc", MNT_DETACH), 0);
    EXPECT_EQ(posix, filtered ? EPERM : ENOSYS);
    EXPECT_EQ(lstat_of(file).st_mode & 07777, 0644u);
}

}  // namespace
