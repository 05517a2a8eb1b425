// Run by in-namespace.sh: a fixture user database and a read-only tmpfs.
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "attributes_test.hpp"

using namespace orvane_test;
using namespace attributes_test;

namespace {

// Checks how ids and names are turned into each other against a fixture user database, and which
// error each kind of change gives on a read-only file system. SetUp skips every test unless the
// environment variable is set, then gives a fresh file the ids 4242, which have no entry. The
// tests set raw ids with own or go through the native setters, then compare the raw ids from lstat
// or the names the native getters return. Ids such as 4347 or 4350 are those of fixture entries,
// so the numbers here and the database must change together.
const std::string LONG_NAME(1023, 'a');
// The emoji is in standard UTF-8, four bytes for U+1F600. JNI's modified UTF-8 would spell it as
// two three-byte surrogates, which would not match a database entry holding these bytes.
constexpr const char *EMOJI_NAME = "orvane-\xF0\x9F\x98\x80";

class Namespace : public ::testing::Test {
protected:
    void SetUp() override {
        const char *ro = std::getenv("ORVANE_FIXTURE_RO");
        if (ro == nullptr) GTEST_SKIP() << "runs through in-namespace.sh";
        read_only = ro;
        // A fatal failure in SetUp keeps the test body from running, so no test compares ids
        // against the machine's own database.
        ASSERT_NE(::getgrnam("orvane_big"), nullptr) << "the fixture database is not in place";
        write_file(file);
        own(file, 4242, 4242);
    }

    jstring owner_of(const std::string &path) {
        return Java_com_tarn_io_file_UnixOrvane_getFileOwner(env(), nullptr, jstr(path));
    }
    jstring group_of(const std::string &path) {
        return Java_com_tarn_io_file_UnixOrvane_getFileGroup(env(), nullptr, jstr(path));
    }
    // An exception raised by the native stays pending; the test has to take it with expect_raised
    // or rule it out with expect_no_exception.
    void set_owner(const std::string &path, const std::string &user) {
        Java_com_tarn_io_file_UnixOrvane_setFileOwner(env(), nullptr, jstr(path), jstr(user));
    }
    void set_group(const std::string &path, const std::string &group) {
        Java_com_tarn_io_file_UnixOrvane_setFileGroup(env(), nullptr, jstr(path), jstr(group));
    }

    std::string read_only;
    // Must stay declared before file, whose initializer uses it.
    TempDir dir;
    std::string file = dir / "file";
};

TEST_F(Namespace, IdsWithoutAnEntryReadAsTheirDecimalText) {
    ASSERT_EQ(::getpwuid(4242), nullptr);
    ASSERT_EQ(::getgrgid(4242), nullptr);
    EXPECT_EQ(utf8_of(owner_of(file)), "4242");
    EXPECT_EQ(utf8_of(group_of(file)), "4242");
    // Ids are expected back as signed 32-bit text: 4294967294 - 4294967296 = -2.
    own(file, 4294967294u, 4294967294u);
    EXPECT_EQ(utf8_of(owner_of(file)), "-2");
    EXPECT_EQ(utf8_of(group_of(file)), "-2");
    expect_no_exception();
}

// Runs both directions for both databases: name to id in the setters, id to name in the getters.
TEST_F(Namespace, EntriesLargerThanTheLookupBufferAreFound) {
    set_owner(file, "orvane_wide");
    set_group(file, "orvane_big");
    expect_no_exception();
    EXPECT_EQ(lstat_of(file).st_uid, 4347u);
    EXPECT_EQ(lstat_of(file).st_gid, 4350u);
    EXPECT_EQ(utf8_of(owner_of(file)), "orvane_wide");
    EXPECT_EQ(utf8_of(group_of(file)), "orvane_big");
    expect_no_exception();
}

TEST_F(Namespace, DigitsAreIdsUpTo4294967294AndNamesAbove) {
    struct Case {
        std::string text;
        std::uint32_t uid, gid;
    };
    // Expected ids per text; where they differ from the text, it was looked up as a name. Cut to
    // 32 bits, 4294967296 would be 0, which is root.
    const Case cases[] = {
        // The user and the group called 424242 cannot be named: the text is an id.
        {"424242", 424242, 424242},
        {"4294967294", 4294967294u, 4294967294u},
        // Beyond the largest id the text is a name.
        {"4294967296", 4344, 4353},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 4242 again keeps the ids of the case before from passing for a result of
        // this one.
        own(file, 4242, 4242);
        set_owner(file, c.text);
        set_group(file, c.text);
        expect_no_exception();
        EXPECT_EQ(lstat_of(file).st_uid, c.uid);
        EXPECT_EQ(lstat_of(file).st_gid, c.gid);
    }
    own(file, 4242, 4242);
    // Larger than 2^64 - 1 = 18446744073709551615, so it does not fit a 64-bit integer either, and
    // must still be found as a name.
    set_owner(file, "99999999999999999999");
    expect_no_exception();
    EXPECT_EQ(lstat_of(file).st_uid, 4345u);
    // This is the all-ones id, which lchown reads as "leave unchanged"; passed on, it would look
    // like a success that changed nothing.
    set_owner(file, "4294967295");
    expect_raised(INVALID_USER, BAD_UID, 0);
    set_group(file, "4294967295");
    expect_raised(INVALID_GROUP, BAD_GID, 0);
    // The owner is still the one set by the 20-digit name, the group the one from the reset:
    // neither refused change wrote anything.
    EXPECT_EQ(lstat_of(file).st_uid, 4345u);
    EXPECT_EQ(lstat_of(file).st_gid, 4242u);
}

TEST_F(Namespace, NamesTooLongToTakeInAreNotLookedUpCut) {
    // 1023 bytes is the longest name tested as accepted; one byte more is refused below.
    set_owner(file, LONG_NAME);
    set_group(file, LONG_NAME);
    expect_no_exception();
    EXPECT_EQ(lstat_of(file).st_uid, 4346u);
    EXPECT_EQ(lstat_of(file).st_gid, 4352u);
    EXPECT_EQ(utf8_of(owner_of(file)), LONG_NAME);

    own(file, 4242, 4242);
    // Cut to its first 1023 bytes this text would name the user above.
    set_owner(file, LONG_NAME + "a");
    expect_raised(INVALID_USER, NO_SUCH_USER, 0);
    set_group(file, LONG_NAME + "a");
    // An unknown group name gives the same message as a bad group id, while users have separate
    // messages for the two.
    expect_raised(INVALID_GROUP, BAD_GID, 0);
    EXPECT_EQ(lstat_of(file).st_uid, 4242u);
    EXPECT_EQ(lstat_of(file).st_gid, 4242u);
}

TEST_F(Namespace, NamesReachJavaAsValidStrings) {
    own(file, 4348, 4354);
    const jstring user = owner_of(file);
    const jstring grp = group_of(file);
    expect_no_exception();
    // As UTF-16 the emoji is a surrogate pair, so the string has 7 + 2 = 9 units.
    EXPECT_EQ(units_of(user), u"orvane-\U0001F600");
    EXPECT_EQ(units_of(grp), u"orvane-\U0001F600");
    // U+FFFD is the replacement character: what cannot be decoded in this user's name must arrive
    // as two of them, not as an exception or a malformed string.
    own(file, 4349, 4242);
    EXPECT_EQ(units_of(owner_of(file)), u"orvane-\uFFFD\uFFFD");

    own(file, 4242, 4242);
    set_owner(file, EMOJI_NAME);
    set_group(file, EMOJI_NAME);
    expect_no_exception();
    EXPECT_EQ(lstat_of(file).st_uid, 4348u);
    EXPECT_EQ(lstat_of(file).st_gid, 4354u);
}

// 30 is EROFS. The same errno comes with different kinds: mode changes and link removal raise the
// general IO error, ownership changes and link creation an access error.
TEST_F(Namespace, ReadOnlyFileSystemIsEROFS) {
    const std::string ro_file = read_only + "/file";
    const std::string ro_link = read_only + "/link";
    Java_com_tarn_io_file_UnixOrvane_setUserPermissions(env(), nullptr, jstr(ro_file), 7);
    expect_raised(IO_ERROR, UNKNOWN_ERROR, 30);
    Java_com_tarn_io_file_UnixOrvane_setUIDBit(env(), nullptr, jstr(ro_file), 1);
    expect_raised(IO_ERROR, UNKNOWN_ERROR, 30);
    // A decimal id needs no database entry, so the error can only come from the file itself.
    set_owner(ro_file, "0");
    expect_raised(ACCESS_DENIED, CHOWN_DENIED, 30);
    set_group(ro_link, "0");
    expect_raised(ACCESS_DENIED, CHOWN_DENIED, 30);
    Java_com_tarn_io_file_UnixOrvane_createSymLink(env(), nullptr, jstr(read_only + "/new"),
                                                   jstr("file"));
    expect_raised(ACCESS_DENIED, CREATE_DENIED, 30);
    Java_com_tarn_io_file_UnixOrvane_symlinkDelete(env(), nullptr, jstr(ro_link));
    expect_raised(IO_ERROR, UNKNOWN_ERROR, 30);
    // A link is left alone before the file system is asked.
    Java_com_tarn_io_file_UnixOrvane_setPermissions(env(), nullptr, jstr(ro_link), 0, 0, 0);
    expect_no_exception();
    // What stands already stays, read-only or not.
    Java_com_tarn_io_file_UnixOrvane_createSymLink(env(), nullptr, jstr(ro_link), jstr("x"));
    expect_no_exception();
    // Still the old target, so the call for an existing link succeeded without replacing it by one
    // to "x".
    EXPECT_EQ(read_link(ro_link), "file");
}

}  // namespace
