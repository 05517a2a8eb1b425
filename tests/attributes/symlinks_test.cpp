// Symbolic links: test, read, create and delete on real files.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "attributes_test.hpp"

using namespace orvane_test;
using namespace attributes_test;

namespace {

// These four wrappers call the native entry points as plain functions, with null as the second JNI
// argument. A Java exception raised by one does not unwind the C++ code: it stays pending on the
// thread, so the tests look for it separately after the call.
jint is_link(const std::string &path) {
    return Java_com_tarn_io_file_UnixOrvane_isSymLink(env(), nullptr, jstr(path));
}
jstring link_value(const std::string &path) {
    return Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(env(), nullptr, jstr(path));
}
void create_link(const std::string &link, const std::string &target) {
    Java_com_tarn_io_file_UnixOrvane_createSymLink(env(), nullptr, jstr(link), jstr(target));
}
void delete_link(const std::string &path) {
    Java_com_tarn_io_file_UnixOrvane_symlinkDelete(env(), nullptr, jstr(path));
}

TEST(IsSymLink, OnlyForLinks) {
    TempDir dir;
    write_file(dir / "file");
    ASSERT_EQ(::mkdir((dir / "dir").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    // The socket's directory entry comes from bind below, not from this call.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most size - 1 bytes are copied into the zeroed structure, so the path stays terminated.
    std::strncpy(address.sun_path, (dir / "socket").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // make_link takes the stored text first and the link's place second, the reverse of
    // create_link.
    make_link("dir", dir / "to-dir");
    make_link("missing", dir / "dangling");
    // The two links tell lstat from stat behaviour: following "to-dir" would find a directory, and
    // following "dangling" would find nothing.
    const std::pair<const char *, jint> cases[] = {
        {"file", 0}, {"dir", 0}, {"fifo", 0}, {"socket", 0}, {"to-dir", 1}, {"dangling", 1},
    };
    for (const auto &[name, expected] : cases) {
        EXPECT_EQ(is_link(dir / name), expected) << name;
        expect_no_exception();
    }
    EXPECT_EQ(is_link("/dev/null"), 0);
    ::close(s);
}

TEST(GetSymLinkValue, GivesTheStoredTextUnresolved) {
    TempDir dir;
    const std::string texts[] = {
        "target",
        "../../up/and/away",
        "/absolute/missing",
        "with space",
        "ünïcödé",
        "dir/café",
        std::string(300, 'a') + "é/z",  // ASCII, then beyond
        std::string(4095, 'x'),         // the longest text a link holds
        std::string(4094, 'x') + "\x7F",
    };
    // Each round reuses the same link path, so the link is removed at the end; a leftover would
    // block the next one.
    for (const std::string &text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        const std::string link = dir / "link";
        make_link(text, link);
        EXPECT_EQ(utf8_of(link_value(link)), text);
        expect_no_exception();
        ::unlink(link.c_str());
    }
}

TEST(GetSymLinkValue, TextsThatAreNoModifiedUtf8ReachJavaValid) {
    TempDir dir;
    // Expected values are UTF-16 units: U+1F600 is the pair D83D DE00. Malformed input gives one
    // U+FFFD per byte, so the cut E2 82 gives two. The zero case passes its length, 3, because
    // construction from the bare literal would stop at the embedded zero.
    const struct {
        const char *what;
        std::string stored;
        std::u16string java;
    } cases[] = {
        {"4-byte character", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
        {"bytes that are no UTF-8", "a\xFF\xFEz", u"a\uFFFD\uFFFDz"},
        {"cut sequence", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"modified UTF-8 zero", "a\xC0\x80z", std::u16string(u"a\0z", 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string link = dir / "link";
        make_link(c.stored, link);
        const jstring value = link_value(link);
        expect_no_exception();
        // Stops the test before a null string reaches units_of.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(units_of(value), c.java);
        ::unlink(link.c_str());
    }
}

TEST(GetSymLinkValue, NoLinkIsEINVAL) {
    TempDir dir;
    write_file(dir / "file");
    // The path exists but is no link, which readlink reports as EINVAL, 22; the directory below
    // behaves alike.
    EXPECT_EQ(link_value(dir / "file"), nullptr);
    expect_raised(IO_ERROR, "System error occured.", 22);
    EXPECT_EQ(link_value(dir.path()), nullptr);
    expect_raised(IO_ERROR, "System error occured.", 22);
}

TEST(CreateSymLink, MakesTheLinkWhetherOrNotItsTargetExists) {
    TempDir dir;
    write_file(dir / "file");
    const std::pair<const char *, const char *> cases[] = {
        {"to-file", "file"},
        {"to-missing", "missing"},
        {"to-absolute", "/no/such/place"},
        {"to-4-byte", "\xF0\x9F\x98\x80"},
    };
    for (const auto &[name, target] : cases) {
        create_link(dir / name, target);
        expect_no_exception();
        // The text is read back without going through the library's own reader, so a shared error
        // cannot hide.
        EXPECT_EQ(read_link(dir / name), target) << name;
    }
}

TEST(CreateSymLink, WhatStandsAtTheLinkPathStays) {
    TempDir dir;
    write_file(dir / "file", "content");
    ASSERT_EQ(::mkdir((dir / "dir").c_str(), 0755), 0);
    make_link("elsewhere", dir / "link");
    // An occupied link path raises nothing, so callers cannot learn from an exception that no link
    // was made.
    create_link(dir / "file", "target");
    create_link(dir / "dir", "target");
    create_link(dir / "link", "target");
    expect_no_exception();
    EXPECT_TRUE(S_ISREG(lstat_of(dir / "file").st_mode));
    EXPECT_TRUE(S_ISDIR(lstat_of(dir / "dir").st_mode));
    EXPECT_EQ(read_link(dir / "link"), "elsewhere");
    // The ln command would put a link inside an existing directory; the native call must not.
    EXPECT_FALSE(exists(dir / "dir/target"));
}

TEST(SymlinkDelete, RemovesLinksAndFilesButNoDirectory) {
    TempDir dir;
    write_file(dir / "file");
    make_link("file", dir / "link");
    // The link itself goes, and its target must survive.
    delete_link(dir / "link");
    expect_no_exception();
    EXPECT_FALSE(exists(dir / "link"));
    EXPECT_TRUE(exists(dir / "file"));

    delete_link(dir / "file");
    expect_no_exception();
    EXPECT_FALSE(exists(dir / "file"));

    ASSERT_EQ(::mkdir((dir / "dir").c_str(), 0755), 0);
    delete_link(dir / "dir");
    // Linux unlink answers EISDIR for a directory.
    expect_raised(IO_ERROR, UNKNOWN_ERROR, EISDIR);
    EXPECT_TRUE(exists(dir / "dir"));

    // The file was deleted above, so the path is now missing: ENOENT, 2, has its own exception
    // class and message.
    delete_link(dir / "file");
    expect_raised(FILE_NOT_FOUND, LINK_NOT_FOUND, 2);
}

TEST(SymLinks, LoopInTheDirectoryPartIsELOOP) {
    TempDir dir;
    make_link("b", dir / "a");
    make_link("a", dir / "b");
    // The last component of a path is not followed here, but the directory part is: resolving "a"
    // leads to "b" and back to "a" until the kernel gives up with ELOOP, 40.
    EXPECT_EQ(is_link(dir / "a/x"), 0);
    expect_raised(IO_ERROR, UNKNOWN_ERROR, 40);
    EXPECT_EQ(link_value(dir / "a/x"), nullptr);
    // Reading a link's value reports a different message from the other three calls for the same
    // errno.
    expect_raised(IO_ERROR, "System error occured.", 40);
    create_link(dir / "a/x", "t");
    expect_raised(IO_ERROR, UNKNOWN_ERROR, 40);
    delete_link(dir / "a/x");
    expect_raised(IO_ERROR, UNKNOWN_ERROR, 40);
}

}  // namespace
