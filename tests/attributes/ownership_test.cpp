// Ownership reads and changes against the machine's own user database.
#include <dlfcn.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <thread>

#include "Orvane_log.h"
#include "attributes_test.hpp"
#include "com_tarn_io_file_PosixNative.h"

using namespace orvane_test;
using namespace attributes_test;

namespace {

struct LchownCall {
    uid_t owner = 0;
    gid_t group = 0;
    int count = 0;
};
LchownCall last_lchown;
int status_calls = 0;

}  // namespace

// The library asks for a file's status through syscall(2) (newfstatat); its
// syscall resolves to this one in the test program, which counts those calls
// and makes the real one. The library's system calls take at most five
// arguments, so five are passed on (all of them in registers).
extern "C" long syscall(long number, ...) noexcept {
    using Syscall = long (*)(long, ...);
    static const auto real = reinterpret_cast<Syscall>(::dlsym(RTLD_NEXT, "syscall"));
    va_list list;
    va_start(list, number);
    long args[5];
    for (long &arg : args) arg = va_arg(list, long);
    va_end(list);
    if (number == SYS_newfstatat) ++status_calls;
    return real(number, args[0], args[1], args[2], args[3], args[4]);
}

// The library's lchown resolves to this one in the test program: it records the
// ids it is handed and makes the real call.
extern "C" int lchown(const char *path, uid_t owner, gid_t group) noexcept {
    using Lchown = int (*)(const char *, uid_t, gid_t);
    static const auto real = reinterpret_cast<Lchown>(::dlsym(RTLD_NEXT, "lchown"));
    last_lchown = {owner, group, last_lchown.count + 1};
    return real(path, owner, group);
}

namespace {

void set_owner(const std::string &path, const std::string &user) {
    Java_com_tarn_io_file_UnixOrvane_setFileOwner(env(), nullptr, jstr(path), jstr(user));
}
void set_group(const std::string &path, const std::string &group) {
    Java_com_tarn_io_file_UnixOrvane_setFileGroup(env(), nullptr, jstr(path), jstr(group));
}

TEST(OwnershipReads, GiveTheDatabaseNames) {
    ORVANE_REQUIRE_ROOT();
    TempDir dir;
    const std::string file = dir / "file";
    write_file(file);
    own(file, 0, 0);
    const passwd *user = ::getpwuid(0);
    const group *grp = ::getgrgid(0);
    ASSERT_TRUE(user && grp);
    EXPECT_EQ(utf8_of(Java_com_tarn_io_file_UnixOrvane_getFileOwner(env(), nullptr, jstr(file))),
              user->pw_name);
    EXPECT_EQ(utf8_of(Java_com_tarn_io_file_UnixOrvane_getFileGroup(env(), nullptr, jstr(file))),
              grp->gr_name);
    expect_no_exception();
}

struct Accepted {
    std::string text;
    std::uint32_t id;
};

TEST(OwnershipChanges, TakeNamesAndDecimalIdsAndKeepTheOtherId) {
    ORVANE_REQUIRE_ROOT();
    const Accepted cases[] = {
        {"root", 0}, {"0", 0}, {"000", 0}, {"500", 500}, {"00042", 42}, {"4294967294", 4294967294u},
    };
    TempDir dir;
    const std::string file = dir / "file";
    write_file(file);
    for (const Accepted &c : cases) {
        SCOPED_TRACE(c.text);
        own(file, 4242, 4243);
        set_owner(file, c.text);
        expect_no_exception();
        EXPECT_EQ(lstat_of(file).st_uid, c.id);
        EXPECT_EQ(lstat_of(file).st_gid, 4243u);

        own(file, 4242, 4243);
        set_group(file, c.text);
        expect_no_exception();
        EXPECT_EQ(lstat_of(file).st_uid, 4242u);
        EXPECT_EQ(lstat_of(file).st_gid, c.id);
    }
    // The group it already has is written again.
    own(file, 4242, 4243);
    set_group(file, "4243");
    expect_no_exception();
    EXPECT_EQ(lstat_of(file).st_gid, 4243u);
}

TEST(OwnershipChanges, PassAllOnesForTheOtherIdAndMakeOneCall) {
    ORVANE_REQUIRE_ROOT();
    TempDir dir;
    const std::string file = dir / "file";
    write_file(file);
    own(file, 4242, 4243);
    const LchownCall before = last_lchown;
    const int stats = status_calls;
    set_owner(file, "4343");
    EXPECT_EQ(last_lchown.count, before.count + 1);
    EXPECT_EQ(last_lchown.owner, 4343u);
    EXPECT_EQ(last_lchown.group, static_cast<gid_t>(-1));
    set_group(file, "root");
    EXPECT_EQ(last_lchown.count, before.count + 2);
    EXPECT_EQ(last_lchown.owner, static_cast<uid_t>(-1));
    EXPECT_EQ(last_lchown.group, 0u);
    // A change that succeeds reads no status.
    EXPECT_EQ(status_calls, stats);
    expect_no_exception();
    EXPECT_EQ(lstat_of(file).st_uid, 4343u);
    EXPECT_EQ(lstat_of(file).st_gid, 0u);
    // The count sees the status read of a change that fails.
    set_owner(dir / "missing", "4343");
    EXPECT_TRUE(take_exception().has_value());
    EXPECT_GT(status_calls, stats);
}

// Gives path to the id (4001 or 4002) as its owner (or, with group, its group).
using OwnerChange = void (*)(JNIEnv *env, jstring path, std::uint32_t id, bool group);

// One thread gives the file to two users in turn while another moves its
// group forward one id at a time (and the other way round): a change of one
// id never writes back the other id as it was read before.
void run_other_id_race(OwnerChange change) {
    TempDir dir;
    const std::string file = dir / "file";
    write_file(file);
    for (const bool group_steps : {true, false}) {
        SCOPED_TRACE(group_steps ? "group steps forward" : "owner steps forward");
        own(file, 5000, 5000);
        std::atomic<bool> done{false};
        std::atomic<long> steps_back{0};
        std::atomic<long> failures{0};
        std::thread toggler([&] {
            JNIEnv *thread_env = env();
            const jstring path = jstr(file);
            for (long i = 0; !done.load(); ++i) {
                change(thread_env, path, 4001 + static_cast<std::uint32_t>(i & 1), !group_steps);
                if (thread_env->ExceptionCheck()) failures.fetch_add(1);
                thread_env->ExceptionClear();
            }
            vm()->DetachCurrentThread();
        });
        std::uint32_t last = 5000;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
        while (std::chrono::steady_clock::now() < end) {
            const std::uint32_t next = last + 1;
            const uid_t uid = group_steps ? static_cast<uid_t>(-1) : next;
            const gid_t gid = group_steps ? next : static_cast<gid_t>(-1);
            ASSERT_EQ(::lchown(file.c_str(), uid, gid), 0);
            const struct stat now = lstat_of(file);
            const std::uint32_t seen = group_steps ? now.st_gid : now.st_uid;
            if (seen < next) steps_back.fetch_add(1);
            last = next;
        }
        done = true;
        toggler.join();
        EXPECT_EQ(steps_back.load(), 0);
        EXPECT_EQ(failures.load(), 0);
    }
    expect_no_exception();
}

TEST(OwnershipChanges, ConcurrentChangeOfTheOtherIdStands) {
    ORVANE_REQUIRE_ROOT();
    run_other_id_race([](JNIEnv *thread_env, jstring path, std::uint32_t id, bool group) {
        const jstring text = jstr(std::to_string(id));
        if (group)
            Java_com_tarn_io_file_UnixOrvane_setFileGroup(thread_env, nullptr, path, text);
        else
            Java_com_tarn_io_file_UnixOrvane_setFileOwner(thread_env, nullptr, path, text);
        thread_env->DeleteLocalRef(text);
    });
}

// The same through the id-based change of the PosixFiles API (-1 for the id
// not changed); a failure there is an errno, counted as a pending exception.
TEST(OwnershipChanges, ConcurrentChangeOfTheOtherIdStandsForIdChanges) {
    ORVANE_REQUIRE_ROOT();
    run_other_id_race([](JNIEnv *thread_env, jstring path, std::uint32_t id, bool group) {
        const jint uid = group ? -1 : static_cast<jint>(id);
        const jint gid = group ? static_cast<jint>(id) : -1;
        if (Java_com_tarn_io_file_PosixNative_setOwner(thread_env, nullptr, path, nullptr, uid,
                                                       gid) != 0)
            thread_env->ThrowNew(thread_env->FindClass("java/lang/Error"), "setOwner failed");
    });
}

struct Refused {
    std::string text;
    const char *user_message;
};

TEST(OwnershipChanges, RefuseTextsThatNameNobodyAndChangeNothing) {
    ORVANE_REQUIRE_ROOT();
    const Refused cases[] = {
        {"-1", NO_SUCH_USER},
        {"+5", NO_SUCH_USER},
        {"5 ", NO_SUCH_USER},
        {" 5", NO_SUCH_USER},
        {"orvane-no-such-name", NO_SUCH_USER},
        // The empty text is no id 0.
        {"", NO_SUCH_USER},
        // Ids lchown would read as "unchanged" or wrap around to root.
        {"4294967295", BAD_UID},
        {"4294967296", BAD_UID},
        {"18446744073709551616", BAD_UID},
        {"99999999999999999999", BAD_UID},
        // Too long to take in: never looked up cut.
        {std::string(1024, 'r'), NO_SUCH_USER},
        {std::string(5000, '1'), NO_SUCH_USER},
    };
    TempDir dir;
    const std::string file = dir / "file";
    write_file(file);
    own(file, 4242, 4243);
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        ASSERT_EQ(::getpwnam(c.text.c_str()), nullptr);
        ASSERT_EQ(::getgrnam(c.text.c_str()), nullptr);
        set_owner(file, c.text);
        expect_raised(INVALID_USER, c.user_message, 0);
        set_group(file, c.text);
        expect_raised(INVALID_GROUP, BAD_GID, 0);
        EXPECT_EQ(lstat_of(file).st_uid, 4242u);
        EXPECT_EQ(lstat_of(file).st_gid, 4243u);
    }
}

TEST(OwnershipChanges, MissingFileIsReportedBeforeTheNameIsLookedUp) {
    TempDir dir;
    set_owner(dir / "missing", "orvane-no-such-name");
    expect_raised(FILE_NOT_FOUND, NOT_FOUND, 2);
    set_group(dir / "missing", "orvane-no-such-name");
    expect_raised(FILE_NOT_FOUND, NOT_FOUND, 2);
}

// What an ownership change raises for each way its path and its text can
// fail, alone and together: a failing status decides first, then the name,
// then the change itself. Without root the denied cases are real (EPERM, and a
// closed directory on the way); a change that fails by name makes no lchown.
struct Outcome {
    const char *path;  // "file", "missing", "closed/file" or "file/below"
    std::string text;
    const Kind *kind;  // null: the change succeeds
    const char *user_message;
    const char *group_message;
    int errnum;
    bool unprivileged_only;
};

TEST(OwnershipOutcomes, FollowTheStatusThenTheNameThenTheChange) {
    const bool root = ::geteuid() == 0;
    const std::string self = std::to_string(::geteuid());
    const std::string self_group = std::to_string(::getegid());
    const char *unknown = "orvane-no-such-name";
    // Root's ids are given away only by root.
    const Outcome cases[] = {
        {"file", "", nullptr, nullptr, nullptr, 0, false},  // the text: the runner's own id
        {"file", unknown, &INVALID_USER, NO_SUCH_USER, BAD_GID, 0, false},
        {"file", "0", &ACCESS_DENIED, CHOWN_DENIED, CHOWN_DENIED, EPERM, true},
        {"missing", "", &FILE_NOT_FOUND, NOT_FOUND, NOT_FOUND, ENOENT, false},
        {"missing", unknown, &FILE_NOT_FOUND, NOT_FOUND, NOT_FOUND, ENOENT, false},
        {"missing", "0", &FILE_NOT_FOUND, NOT_FOUND, NOT_FOUND, ENOENT, true},
        {"file/below", "", &FILE_NOT_FOUND, NOT_FOUND, NOT_FOUND, ENOTDIR, false},
        {"file/below", unknown, &FILE_NOT_FOUND, NOT_FOUND, NOT_FOUND, ENOTDIR, false},
        {"closed/file", "", &ACCESS_DENIED, QUERY_DENIED, QUERY_DENIED, EACCES, true},
        {"closed/file", unknown, &ACCESS_DENIED, QUERY_DENIED, QUERY_DENIED, EACCES, true},
        {"closed/file", "0", &ACCESS_DENIED, QUERY_DENIED, QUERY_DENIED, EACCES, true},
    };
    TempDir dir;
    write_file(dir / "file");
    ASSERT_EQ(::mkdir((dir / "closed").c_str(), 0700), 0);
    write_file(dir / "closed/file");
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0), 0);
    for (const Outcome &c : cases) {
        if (c.unprivileged_only && root) continue;
        const std::string path = dir / c.path;
        for (const bool user : {true, false}) {
            const std::string text = !c.text.empty() ? c.text : user ? self : self_group;
            SCOPED_TRACE(std::string(c.path) + (user ? " owner " : " group ") + text);
            const int lchowns = last_lchown.count;
            (user ? set_owner : set_group)(path, text);
            if (c.kind == nullptr) {
                expect_no_exception();
            } else {
                const Kind &kind = c.kind == &INVALID_USER && !user ? INVALID_GROUP : *c.kind;
                expect_raised(kind, user ? c.user_message : c.group_message, c.errnum);
            }
            // With the debug log on the status is read first, and a failing
            // status ends the change before lchown.
            const bool status_fails = c.user_message == NOT_FOUND || c.user_message == QUERY_DENIED;
            const bool no_change =
                c.text == unknown || (Orvane_log_is_dbg_enabled() != 0 && status_fails);
            EXPECT_EQ(last_lchown.count, lchowns + (no_change ? 0 : 1));
        }
    }
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0700), 0);
}

}  // namespace
