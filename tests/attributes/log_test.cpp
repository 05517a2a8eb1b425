// The log of the permission updates and ownership changes, in a UTF-8 locale
// with the debug and the entry/exit log on.
#include <unistd.h>

#include "Orvane_log.h"
#include "UnixOrvane_permshelper.h"
#include "attributes_test.hpp"

using namespace orvane_test;
using namespace attributes_test;

namespace {

using Lines = std::vector<std::string>;

Lines entered(const std::string &name) { return {"> entering: [" + name + "]"}; }
Lines exited(const std::string &name) { return {"< exiting: [" + name + "]"}; }

// Takes the left side by value, so that shared constants such as INTAKE are not changed when an
// expected log is put together.
Lines operator+(Lines a, const Lines &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One string intake in a locale whose code set is UTF-8.
const Lines INTAKE = {
    "> entering: [Orvane_GetNativeStringFromJString]",
    "> entering: [Orvane_stringConverterFromUTF8]",
    "Converting to charset: [UTF-8]",
    "< exiting: [Orvane_stringConverterFromUTF8]",
    "< exiting: [Orvane_GetNativeStringFromJString]",
};
// The same name is logged whether user, group or world bits are updated, so these lines show how
// many classes were handled, not which.
const Lines CLASS_UPDATE = {"> entering: [UnixOrvane_setPermissions]",
                            "< exiting: [UnixOrvane_setPermissions]"};

class Log : public ::testing::Test {
protected:
    // Without both logs the expected lines would be missing, so a wrong setup fails here with a
    // hint instead of as a long mismatch.
    void SetUp() override {
        ASSERT_TRUE(Orvane_log_is_dbg_enabled() && Orvane_log_is_entryexit_enabled())
            << "run with __JNI_ORVANE_DEBUG and __JNI_ORVANE_ENTRYEXIT set";
    }
    // Must be declared before file, which is initialised from it.
    TempDir dir;
    std::string file = dir / "file";
};

// Compares the whole log, which fixes the order: one status query, three class updates, one write.
// From 04755 the values 7, 5, 0 give 04750, which is 0x9e8; the set-UID bit is kept.
TEST_F(Log, PermissionUpdateQueriesAppliesEachClassThenWrites) {
    write_file(file, "", 04755);
    const std::string name = "Java_com_tarn_io_file_UnixOrvane_setPermissions";
    StdoutCapture log;
    Java_com_tarn_io_file_UnixOrvane_setPermissions(env(), nullptr, jstr(file), 7, 5, 0);
    EXPECT_EQ(log.messages(),
              entered(name) + INTAKE + Lines{"STATing file: [" + file + "]"} + CLASS_UPDATE +
                  CLASS_UPDATE + CLASS_UPDATE +
                  Lines{"Setting file mode data for file: [" + file + "] to: [0x9e8]"} +
                  exited(name));
    expect_no_exception();
    EXPECT_EQ(mode_of(file), 04750u);
}

// The logged mode leaves out the file type: a directory with mode 01777 has 0x43ff in its status
// but is shown as 0x3ff. Setting the set-UID bit on 0755 gives 04755, shown as 0x9ed.
TEST_F(Log, ModeWritesShowTheMaskedMode) {
    ASSERT_EQ(::mkdir((dir / "dir").c_str(), 0777), 0);
    // mkdir applies the umask to the mode it is given, so chmod sets the exact bits.
    ASSERT_EQ(::chmod((dir / "dir").c_str(), 0777), 0);
    struct Case {
        std::string path;
        mode_t before;
        void (*setter)(JNIEnv *, jclass, jstring, jint);
        jint on;
        const char *shown;
    };
    const Case cases[] = {
        {file, 0755, Java_com_tarn_io_file_UnixOrvane_setUIDBit, 1, "0x9ed"},
        {file, 04755, Java_com_tarn_io_file_UnixOrvane_setUIDBit, 0, "0x1ed"},
        {dir / "dir", 0777, Java_com_tarn_io_file_UnixOrvane_setStickyBit, 1, "0x3ff"},
        // Already as asked: written and logged all the same.
        {file, 0755, Java_com_tarn_io_file_UnixOrvane_setGIDBit, 0, "0x1ed"},
        {file, 0644, Java_com_tarn_io_file_UnixOrvane_setUserPermissions, 6, "0x1a4"},
    };
    write_file(file);
    for (const Case &c : cases) {
        // Several cases share one file, so each sets its own starting mode first.
        ASSERT_EQ(::chmod(c.path.c_str(), c.before), 0);
        StdoutCapture log;
        c.setter(env(), nullptr, jstr(c.path), c.on);
        const Lines lines = log.messages();
        expect_no_exception();
        // The exit line comes last, so the write is the line before it. With fewer than two lines
        // the index wraps round and at() throws, which fails the test.
        EXPECT_EQ(lines.at(lines.size() - 2),
                  "Setting file mode data for file: [" + c.path + "] to: [" + c.shown + "]");
    }
}

TEST_F(Log, UpdateOfALinkEndsWithoutWriting) {
    // The link points to nothing, so the run without an exception also shows that the status query
    // did not follow it.
    make_link("missing", file);
    const std::string name = "Java_com_tarn_io_file_UnixOrvane_setUserPermissions";
    StdoutCapture log;
    Java_com_tarn_io_file_UnixOrvane_setUserPermissions(env(), nullptr, jstr(file), 0);
    // One class update is logged, as for a regular file, but no line about setting the mode.
    EXPECT_EQ(log.messages(), entered(name) + INTAKE + Lines{"STATing file: [" + file + "]"} +
                                  CLASS_UPDATE + exited(name));
    expect_no_exception();
}

TEST_F(Log, NullModePointer) {
    StdoutCapture log;
    // Calls the helper directly, without a JNI native around it, so the message comes right after
    // the helper's own entry line, at index 1.
    UnixOrvane_setWorldPermissions(nullptr, 7);
    // The line has no line break of its own: the exit line follows on it.
    const std::string line =
        "Pointer for mode_t data was NULL, therefore not setting values.Time: [";
    // Compares just the start of the line, since what follows is a time that changes from run to
    // run.
    EXPECT_EQ(log.messages().at(1).substr(0, line.size()), line);
}

// Both strings are taken in before the first line about the change, hence two INTAKE blocks in a
// row.
TEST_F(Log, OwnershipChangeTakesBothTextsInThenQueriesAndAssigns) {
    ORVANE_REQUIRE_ROOT();
    write_file(file);
    struct Case {
        void (*change)(JNIEnv *, jclass, jstring, jstring);
        std::string name, text, altering, assigning;
    };
    // The cases cover a numeric id, a name that is resolved to its id, and an id above the signed
    // range. The last, 4294967294, is 2 to the power 32 minus 2, which the log shows as -2.
    const Case cases[] = {
        {Java_com_tarn_io_file_UnixOrvane_setFileOwner,
         "Java_com_tarn_io_file_UnixOrvane_setFileOwner", "4242",
         "Altering file ownership for file: [" + file + "] to user: [4242]",
         "Assigning file: [" + file + "] owner to be UID: [4242]"},
        {Java_com_tarn_io_file_UnixOrvane_setFileGroup,
         "Java_com_tarn_io_file_UnixOrvane_setFileGroup", "root",
         "Altering file ownership for file: [" + file + "] to group: [root]",
         "Assigning file: [" + file + "] group to be GID: [0]"},
        {Java_com_tarn_io_file_UnixOrvane_setFileOwner,
         "Java_com_tarn_io_file_UnixOrvane_setFileOwner", "4294967294",
         "Altering file ownership for file: [" + file + "] to user: [4294967294]",
         "Assigning file: [" + file + "] owner to be UID: [-2]"},
    };
    for (const Case &c : cases) {
        StdoutCapture log;
        c.change(env(), nullptr, jstr(file), jstr(c.text));
        const Lines expected =
            entered(c.name) + INTAKE + INTAKE + Lines{c.altering, c.assigning} + exited(c.name);
        EXPECT_EQ(log.messages(), expected);
        expect_no_exception();
    }
    // The third case was the last to change the owner, so its id must be in place, unsigned,
    // although the log showed it as -2.
    EXPECT_EQ(lstat_of(file).st_uid, 4294967294u);
}

// With the debug log on, the status is read before the name and the change,
// so a failure found by it logs no "Assigning" line.
TEST_F(Log, OwnershipChangeOfAMissingFileEndsAfterTheAlteringLine) {
    const std::string missing = dir / "missing";
    const std::string name = "Java_com_tarn_io_file_UnixOrvane_setFileOwner";
    // The second text is no valid user, yet both runs must end in the same file-not-found error:
    // the missing file is noticed before the name is looked up.
    for (const char *text : {"4242", "orvane-no-such-name"}) {
        SCOPED_TRACE(text);
        StdoutCapture log;
        Java_com_tarn_io_file_UnixOrvane_setFileOwner(env(), nullptr, jstr(missing), jstr(text));
        const Lines expected =
            entered(name) + INTAKE + INTAKE +
            Lines{"Altering file ownership for file: [" + missing + "] to user: [" + text + "]",
                  "> entering: [Orvane_ThrowException]"};
        const Lines got = log.messages();
        // Must hold before the next comparison, which would otherwise read past the end of got.
        ASSERT_GE(got.size(), expected.size());
        // Compares just the first lines, because what is logged while the exception is raised is
        // not spelled out here.
        EXPECT_EQ(Lines(got.begin(), got.begin() + static_cast<long>(expected.size())), expected);
        EXPECT_EQ(got.back(), exited(name).front());
        for (const std::string &line : got) EXPECT_EQ(line.find("Assigning"), std::string::npos);
        expect_raised(FILE_NOT_FOUND, NOT_FOUND, ENOENT);
    }
}

TEST_F(Log, OwnershipReadConvertsTheName) {
    ORVANE_REQUIRE_ROOT();
    write_file(file);
    // Gives the file a known owner, id 0, so that there is a name to convert.
    own(file, 0, 0);
    const std::string name = "Java_com_tarn_io_file_UnixOrvane_getFileOwner";
    StdoutCapture log;
    const jstring owner = Java_com_tarn_io_file_UnixOrvane_getFileOwner(env(), nullptr, jstr(file));
    // Unlike the intake, the conversion to UTF-8 logs no charset line between its entry and exit
    // lines.
    const Lines expected = entered(name) + INTAKE + Lines{"STATing file: [" + file + "]"} +
                           Lines{"> entering: [Orvane_stringConverterToUTF8]",
                                 "< exiting: [Orvane_stringConverterToUTF8]"} +
                           exited(name);
    EXPECT_EQ(log.messages(), expected);
    EXPECT_TRUE(utf8_of(owner));
    expect_no_exception();
}

}  // namespace
