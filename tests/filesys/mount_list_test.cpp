// The mount list: the real table, and tables of the test's own in a private /etc.
#include <gtest/gtest.h>
#include <langinfo.h>

#include <string>
#include <vector>

#include "Orvane_log.h"
#include "UnixOrvane_filesys.h"
#include "com_tarn_io_file_UnixOrvane.h"
#include "filesys_test.hpp"
#include "orvane_test.hpp"

namespace {

using filesys_test::entries_of;
using filesys_test::MtabFixture;
using filesys_test::strings_of;
using orvane_test::env;
using orvane_test::take_exception;

// Returns the Java array, or null when the table has no entries; a pending exception is what tells
// failure from an empty table.
jobjectArray mounted() {
    return Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems(env(), nullptr);
}

TEST(MountList, RealTableListsTheKernelsMounts) {
    if (::access("/etc/mtab", R_OK) != 0) GTEST_SKIP() << "this system has no /etc/mtab";
    // /etc/mtab is normally a link to the kernel's list of this process's mounts.
    const std::vector<std::string> expected = filesys_test::proc_mount_dirs();
    // entries_of turns a null list into an empty vector, so an empty expectation would let a
    // missing list pass.
    ASSERT_FALSE(expected.empty());

    // Starting from -1 shows that the call itself stored the 0.
    int status = -1;
    char **list = UnixOrvane_getMountList(&status);
    EXPECT_EQ(status, 0);
    // entries_of copies the strings, so the comparison is done before the list is released and
    // nothing points into it afterwards.
    EXPECT_EQ(entries_of(list), expected);
    UnixOrvane_freeMountList(list);

    // strings_of gives nullopt for a null array, which never equals a vector, so this also proves
    // that an array came back.
    EXPECT_EQ(strings_of(mounted()), expected);
    EXPECT_FALSE(take_exception());
}

// Comments and blank lines are no entries; "\040" is a space in the table's
// own escape; the last two directories hold a 4-byte UTF-8 character and a
// byte that begins no UTF-8 sequence.
constexpr const char *FIXTURE_TABLE =
    "# written by the test\n"
    "proc /proc proc rw 0 0\n"
    "\n"
    "tmpfs /mnt/first tmpfs rw 0 0\n"
    "tmpfs /mnt/with\\040space tmpfs rw 0 0\n"
    "tmpfs /mnt/first tmpfs rw 0 0\n"
    "tmpfs /mnt/\xF0\x9F\x98\x80 tmpfs rw 0 0\n"
    "tmpfs /mnt/raw\xFF tmpfs rw 0 0\n";

// Raw bytes as the native list holds them, before any conversion for Java: the escape is already a
// space, while F0 9F 98 80 and FF are untouched. "/mnt/first" appears twice because it is listed
// twice.
const std::vector<std::string> FIXTURE_DIRS = {
    "/proc",       "/mnt/first", "/mnt/with space", "/mnt/first", "/mnt/\xF0\x9F\x98\x80",
    "/mnt/raw\xFF"};

TEST(MountTableFixture, EntriesInTableOrderDuplicatesKept) {
    MtabFixture fixture;
    // Must come before the write: it leaves the test when /etc is not the private copy, and write
    // goes straight to /etc/mtab.
    FILESYS_REQUIRE_MTAB_FIXTURE(fixture);
    fixture.write(FIXTURE_TABLE);

    int status = -1;
    char **list = UnixOrvane_getMountList(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(entries_of(list), FIXTURE_DIRS);
    UnixOrvane_freeMountList(list);

    // The status pointer is optional; passing null must not change the list.
    list = UnixOrvane_getMountList(nullptr);
    EXPECT_EQ(entries_of(list), FIXTURE_DIRS);
    UnixOrvane_freeMountList(list);
}

TEST(MountTableFixture, JavaReceivesValidStringsInTheLocalesReading) {
    MtabFixture fixture;
    FILESYS_REQUIRE_MTAB_FIXTURE(fixture);
    fixture.write(FIXTURE_TABLE);

    std::vector<std::string> expected = {"/proc", "/mnt/first", "/mnt/with space", "/mnt/first"};
    // Copied into a string because nl_langinfo's result may be overwritten by later locale calls.
    const std::string codeset = nl_langinfo(CODESET);
    if (codeset == "ISO-8859-1") {
        // Every byte is a Latin-1 character.
        expected.push_back("/mnt/\xC3\xB0\xC2\x9F\xC2\x98\xC2\x80");
        // Latin-1 byte FF is U+00FF, which takes two bytes in UTF-8, C3 BF. By the same rule the
        // four bytes F0 9F 98 80 above become four characters, not one.
        expected.push_back("/mnt/raw\xC3\xBF");
    } else {
        // Passed on as UTF-8, the stray byte replaced by U+FFFD.
        expected.push_back("/mnt/\xF0\x9F\x98\x80");
        // EF BF BD is U+FFFD in UTF-8. The 4-byte character before it returns unchanged because
        // strings_of yields standard UTF-8, not JNI's modified form.
        expected.push_back("/mnt/raw\xEF\xBF\xBD");
    }
    EXPECT_EQ(strings_of(mounted()), expected) << "locale code set " << codeset;
    EXPECT_FALSE(take_exception());
}

// A directory whose UTF-8 form is longer than the 4096 bytes of its own
// buffer comes back whole: 2,100 bytes 0xE9 are 4,200 bytes of UTF-8.
TEST(MountTableFixture, JavaReceivesLongLatin1DirectoriesWhole) {
    MtabFixture fixture;
    FILESYS_REQUIRE_MTAB_FIXTURE(fixture);
    const std::string raw(2100, '\xE9');
    // The short second entry shows that the list goes on correctly after the long one.
    fixture.write("tmpfs /mnt/" + raw + " tmpfs rw 0 0\n" + "tmpfs /mnt/short tmpfs rw 0 0\n");

    const std::string codeset = nl_langinfo(CODESET);
    std::string character = "\xEF\xBF\xBD";               // a byte that begins no UTF-8 sequence
    if (codeset == "ISO-8859-1") character = "\xC3\xA9";  // é
    std::string dir = "/mnt/";
    // With the 5 bytes of "/mnt/", the result is 4,205 bytes in Latin-1 (2 per character) or 6,305
    // with U+FFFD (3 per character), both beyond 4,096.
    for (std::size_t i = 0; i < raw.size(); ++i) dir += character;
    const std::vector<std::string> expected = {dir, "/mnt/short"};
    EXPECT_EQ(strings_of(mounted()), expected) << "locale code set " << codeset;
    EXPECT_FALSE(take_exception());
}

TEST(MountTableFixture, EmptyOrMissingTableGivesNullAndNoException) {
    MtabFixture fixture;
    FILESYS_REQUIRE_MTAB_FIXTURE(fixture);
    struct Case {
        const char *what;
        bool present;
        const char *table;
    };
    // A missing table counts as an empty one, not as an error: all three cases expect a null list
    // with status 0. The table text of the missing case is not used.
    const Case cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"comments only", true, "# nothing mounted\n\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.present) {
            fixture.write(c.table);
        } else {
            // Removes what an earlier test or the copied /etc may have left there.
            fixture.remove();
        }
        int status = -1;
        char **list = UnixOrvane_getMountList(&status);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(status, 0);
        // Releasing a null list has to be accepted, since callers get one for an empty table.
        UnixOrvane_freeMountList(list);

        EXPECT_EQ(mounted(), nullptr);
        EXPECT_FALSE(take_exception());
    }
}

TEST(MountTableFixture, LogLinesOfTheNative) {
    MtabFixture fixture;
    FILESYS_REQUIRE_MTAB_FIXTURE(fixture);
    if (!Orvane_log_is_dbg_enabled() || !Orvane_log_is_entryexit_enabled())
        GTEST_SKIP() << "needs __JNI_ORVANE_DEBUG and __JNI_ORVANE_ENTRYEXIT";
    // The expected lines below are those of a UTF-8 locale.
    if (std::string(nl_langinfo(CODESET)) != "UTF-8") GTEST_SKIP() << "needs a UTF-8 locale";
    fixture.write("proc /proc proc rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n");

    // Capture starts after the table is written, so it holds just the output of the call.
    orvane_test::StdoutCapture capture;
    ASSERT_NE(mounted(), nullptr);
    // Two table entries give the count [2] and two converter pairs, one per string. The order also
    // fixes the list's lifetime: it is released after the last conversion and before the native
    // returns.
    const std::vector<std::string> expected = {
        "> entering: [Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems]",
        "> entering: [UnixOrvane_getMountList]",
        "< exiting: [UnixOrvane_getMountList]",
        "Processing [2] native strings for return to Java.",
        "> entering: [Orvane_stringConverterToUTF8]",
        "< exiting: [Orvane_stringConverterToUTF8]",
        "> entering: [Orvane_stringConverterToUTF8]",
        "< exiting: [Orvane_stringConverterToUTF8]",
        "> entering: [UnixOrvane_freeMountList]",
        "< exiting: [UnixOrvane_freeMountList]",
        "< exiting: [Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems]",
    };
    // The whole sequence is compared, so an added, missing or reordered log line fails the test.
    EXPECT_EQ(capture.messages(), expected);
}

}  // namespace
