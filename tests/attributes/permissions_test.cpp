// Permission updates and the set-id and sticky bits on real files.
#include <sys/stat.h>

#include "UnixOrvane_permshelper.h"
#include "attributes_test.hpp"

using namespace orvane_test;
using namespace attributes_test;

namespace {

// Checks permission changes at two levels: the class updaters, which alter a mode_t in memory, and
// the natives, which read and write the mode of a real file. Both are driven by tables holding a
// starting mode, a change and the exact mode expected afterwards, so a bit lost or added anywhere
// in the mode fails the case. The last test goes the other way, setting modes with chmod and
// asking the natives for each special bit.
struct UpdaterCase {
    void (*updater)(mode_t *, int);
    mode_t before;
    int triplet;
    mode_t after;
};

// An updater clears its own three bits, then puts in triplet & 7 shifted to its place. For user 5
// on 0100644, the 0600 goes and 5 << 6 = 0500 comes in, giving 0100544. File type, set-id and
// sticky bits stay.
TEST(ClassUpdaters, SetOnlyTheirClassToTheTripletsLowBits) {
    // The starting modes carry different file types and special bits to show they survive. The
    // last case shows that old bits are replaced, not added to: group 7 with triplet 2 becomes 2,
    // while set-group-id stays.
    const UpdaterCase cases[] = {
        {UnixOrvane_setUserPermissions, 0100644, 5, 0100544},
        {UnixOrvane_setGroupPermissions, 0100600, 7, 0100670},
        {UnixOrvane_setWorldPermissions, 0100755, 0, 0100750},
        {UnixOrvane_setUserPermissions, 0107777, 8, 0107077},    // 8 acts as 0
        {UnixOrvane_setGroupPermissions, 0040000, 15, 0040070},  // 15 acts as 7
        {UnixOrvane_setWorldPermissions, 0120000, -1, 0120007},  // so does -1
        {UnixOrvane_setUserPermissions, 0104000, 3, 0104300},
        {UnixOrvane_setGroupPermissions, 0102070, 2, 0102020},
    };
    for (const auto &c : cases) {
        // The updater writes through the pointer; working on a copy leaves c.before intact for the
        // failure message.
        mode_t mode = c.before;
        c.updater(&mode, c.triplet);
        EXPECT_EQ(mode, c.after) << std::oct << c.before << " with " << std::dec << c.triplet;
    }
}

// A null pointer is accepted by all three updaters; the test passes if none of them dereferences
// it.
TEST(ClassUpdaters, NullModeChangesNothing) {
    UnixOrvane_setUserPermissions(nullptr, 7);
    UnixOrvane_setGroupPermissions(nullptr, 7);
    UnixOrvane_setWorldPermissions(nullptr, 7);
}

// One change to a real file: update gets the Java path and calls a single native, and before and
// after are permission and special bits without the file type.
struct UpdateCase {
    const char *what;
    mode_t before;
    std::function<void(jstring)> update;
    mode_t after;
};

TEST(PermissionUpdates, WriteTheNewTripletsAndKeepEveryOtherBit) {
    // The triplets are masked as in the updaters: 8, 15 and -1 act as 0, 7 and 7, so 06777 becomes
    // 06077 with both set-id bits kept. For the special bits any nonzero argument means on, hence
    // the 2 and the -1, and 0 means off. Cases that change nothing must succeed too.
    const UpdateCase cases[] = {
        {"user 5", 0644,
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setUserPermissions(env(), nullptr, p, 5);
         },
         0544},
        {"group 7", 0600,
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setGroupPermissions(env(), nullptr, p, 7);
         },
         0670},
        {"world 0", 0755,
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setWorldPermissions(env(), nullptr, p, 0);
         },
         0750},
        {"all 7 5 0 keeps set-user-id", 04755,
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setPermissions(env(), nullptr, p, 7, 5, 0);
         },
         04750},
        {"all 7 5 0 from 0", 0,
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setPermissions(env(), nullptr, p, 7, 5, 0);
         },
         0750},
        {"all 8 15 -1", 06777,
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setPermissions(env(), nullptr, p, 8, 15, -1);
         },
         06077},
        {"user to the mode it has", 0640,
         [](jstring p) {
             Java_com_tarn_io_file_UnixOrvane_setUserPermissions(env(), nullptr, p, 6);
         },
         0640},
        {"set-user-id on", 0755,
         [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setUIDBit(env(), nullptr, p, 1); },
         04755},
        {"set-user-id off", 04755,
         [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setUIDBit(env(), nullptr, p, 0); }, 0755},
        {"set-group-id on keeps set-user-id", 04755,
         [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setGIDBit(env(), nullptr, p, 2); },
         06755},
        {"set-group-id off when clear", 0755,
         [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setGIDBit(env(), nullptr, p, 0); }, 0755},
        {"sticky on with -1", 0644,
         [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setStickyBit(env(), nullptr, p, -1); },
         01644},
        {"sticky off keeps set-ids", 07777,
         [](jstring p) { Java_com_tarn_io_file_UnixOrvane_setStickyBit(env(), nullptr, p, 0); },
         06777},
    };
    TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir / "file";
        // The name is reused, but each case removes its file at the end, so every one starts from
        // a new file with exactly its own mode and no special bit left from the case before.
        write_file(file, "", c.before);
        c.update(jstr(file));
        expect_no_exception();
        EXPECT_EQ(mode_of(file), c.after) << std::oct << mode_of(file);
        ::unlink(file.c_str());
    }
}

TEST(PermissionUpdates, DirectoriesToo) {
    TempDir dir;
    const std::string sub = dir / "sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0777), 0);
    // A separate chmod is needed because mkdir applies the umask and does not take set-group-id
    // from its mode argument.
    ASSERT_EQ(::chmod(sub.c_str(), 02755), 0);
    Java_com_tarn_io_file_UnixOrvane_setGIDBit(env(), nullptr, jstr(sub), 0);
    expect_no_exception();
    EXPECT_EQ(mode_of(sub), 0755u);
    // Begins the sticky case from a known mode: 0777 plus 01000 gives 01777.
    ASSERT_EQ(::chmod(sub.c_str(), 0777), 0);
    Java_com_tarn_io_file_UnixOrvane_setStickyBit(env(), nullptr, jstr(sub), 1);
    expect_no_exception();
    EXPECT_EQ(mode_of(sub), 01777u);
}

// The answer must be exactly 1 or 0, not the masked bit: 04755 & 04000 is 2048, yet isSetUIDBit
// has to return 1.
TEST(SpecialBits, TestsReadOneBitEach) {
    struct Case {
        mode_t mode;
        jint uid, gid, sticky;
    };
    // Each bit is tried alone, then all three, then the two set-id bits without sticky, so a test
    // that looked at a neighbouring bit would give a wrong answer in at least one row.
    const Case cases[] = {
        {0755, 0, 0, 0},  {04755, 1, 0, 0}, {02755, 0, 1, 0},
        {01777, 0, 0, 1}, {07000, 1, 1, 1}, {06777, 1, 1, 0},
    };
    TempDir dir;
    const std::string file = dir / "file";
    write_file(file);
    for (const auto &c : cases) {
        // chmod replaces all twelve bits, so one file serves every row without carrying over the
        // previous mode.
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_isSetUIDBit(env(), nullptr, jstr(file)), c.uid)
            << std::oct << c.mode;
        EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_isSetGIDBit(env(), nullptr, jstr(file)), c.gid)
            << std::oct << c.mode;
        EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_isSetStickyBit(env(), nullptr, jstr(file)),
                  c.sticky)
            << std::oct << c.mode;
        expect_no_exception();
    }
}

}  // namespace
