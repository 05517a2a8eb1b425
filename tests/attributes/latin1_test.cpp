// Paths and link texts in an ISO-8859-1 locale: the system sees Latin-1
// bytes, Java sees the characters.
#include <langinfo.h>
#include <unistd.h>

#include <cstring>

#include "attributes_test.hpp"

using namespace orvane_test;
using namespace attributes_test;

namespace {

// The name is kept in two forms, the bytes on disk and the text for Java. The byte literal is
// split before its last letter because e is a hex digit and would otherwise be read as part of the
// escape.
class Latin1 : public ::testing::Test {
protected:
    void SetUp() override {
        // The process must already have set such a locale. A wrong one fails the test here, before
        // its body runs.
        ASSERT_STREQ(nl_langinfo(CODESET), "ISO-8859-1") << "run in an ISO-8859-1 locale";
    }
    TempDir dir;
    // Grüße: ü is 0xFC and ß 0xDF in Latin-1.
    std::string latin1_name =
        "Gr\xFC\xDF"
        "e";
    // In UTF-8 this takes 7 bytes against the 5 of latin1_name, so an unconverted path would name
    // a different entry.
    std::string java_name = "Grüße";
};

TEST_F(Latin1, PathsReachTheSystemInTheLocalesCodeSet) {
    const std::string raw = dir / latin1_name;
    // The file is created under its Latin-1 bytes and then reached through the Java text. The two
    // updates take it from 0644 to 0544 and on to 04544.
    write_file(raw, "", 0644);
    const jstring path = jstr(dir / java_name);
    Java_com_tarn_io_file_UnixOrvane_setUserPermissions(env(), nullptr, path, 5);
    Java_com_tarn_io_file_UnixOrvane_setUIDBit(env(), nullptr, path, 1);
    expect_no_exception();
    EXPECT_EQ(mode_of(raw), 04544u);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_getGroupPermissions(env(), nullptr, path), 4);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_isSymLink(env(), nullptr, path), 0);
    EXPECT_TRUE(utf8_of(Java_com_tarn_io_file_UnixOrvane_getFileOwner(env(), nullptr, path)));
    expect_no_exception();
}

TEST_F(Latin1, LinkTextsGoOutAndComeBackConverted) {
    const std::string java_link = dir / (java_name + "-Verknüpfung");
    const std::string raw_link = dir / (latin1_name + "-Verkn\xFCpfung");
    Java_com_tarn_io_file_UnixOrvane_createSymLink(env(), nullptr, jstr(java_link),
                                                   jstr(java_name));
    expect_no_exception();
    // Reads the stored bytes directly, so that two conversions wrong in opposite ways cannot
    // cancel out.
    EXPECT_EQ(read_link(raw_link), latin1_name);
    EXPECT_EQ(
        utf8_of(Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(env(), nullptr, jstr(java_link))),
        java_name);
    EXPECT_EQ(Java_com_tarn_io_file_UnixOrvane_isSymLink(env(), nullptr, jstr(java_link)), 1);
    Java_com_tarn_io_file_UnixOrvane_symlinkDelete(env(), nullptr, jstr(java_link));
    expect_no_exception();
    EXPECT_FALSE(exists(raw_link));
}

TEST_F(Latin1, EveryByteOfALinkIsACharacter) {
    // In a UTF-8 locale these bytes would begin no character.
    const std::string link = dir / "link";
    // Latin-1 maps each byte to the character of the same number: these become U+00FF, U+00E9 and
    // U+0080.
    make_link("\xFF\xE9\x80", link);
    EXPECT_EQ(utf8_of(Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(env(), nullptr, jstr(link))),
              "ÿé\u0080");
    expect_no_exception();
}

// Each 0xE9 byte becomes two bytes in UTF-8, so the three texts grow to 4094, 4200 and 8000 bytes.
// The longest is still below the limit Linux sets for a link's text.
TEST_F(Latin1, LongLinkTextsComeBackWhole) {
    // Their UTF-8 forms, twice as long, no longer fit a buffer of the text's own size.
    for (std::size_t n : {std::size_t{2047}, std::size_t{2100}, std::size_t{4000}}) {
        const std::string link = dir / ("long-" + std::to_string(n));
        make_link(std::string(n, '\xE9'), link);
        std::string expected;
        for (std::size_t i = 0; i < n; ++i) expected += "\u00E9";
        const auto text =
            utf8_of(Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(env(), nullptr, jstr(link)));
        EXPECT_EQ(text, expected) << n << " bytes";
        expect_no_exception();
    }
}

}  // namespace
