// What the library does when the virtual machine hands back null for borrowed
// bytes, and that the array intake reads no byte past the array.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Orvane_helper.h"
#include "foundation_support.hpp"
#include "jni_interposer.hpp"
#include "orvane_test.hpp"

using namespace orvane_test;
using namespace foundation_test;

namespace {

// Runs the permission natives and both intakes on a JniInterposer, which wraps the JNI
// environment, notes the name of each call made through it and can make a chosen one fail. The
// tests compare those notes with the calls that borrowing and giving back should produce, then
// look at the buffer and the pending exception. The virtual machine is shared, so an exception
// left pending would leak into the next step; the refusal tests consume theirs through this
// helper. The last test fixes the text that comes out of arrays without a zero byte.
void expect_forced_out_of_memory(const std::string &where) {
    // The virtual machine's own error, not one of the library's.
    expect_raised("java.lang.OutOfMemoryError", FORCED_MESSAGE, where);
}

}  // namespace

TEST(JniFailure, PermissionReadsEndAtOnceWhenStringBytesAreRefused) {
    // Only a path longer than the natives copy onto their stack is borrowed.
    jstring path = jstr(std::string(5000, 'x'));
    // A new interposer for each read starts with an empty call list, so one native's calls cannot
    // hide in another's.
    for (const NamedRead &r : PERMISSION_READS) {
        JniInterposer recording;
        recording.fail(JniCall::GetStringUTFChars);
        EXPECT_EQ(r.read(recording.get(), nullptr, path), 0) << r.name;
        // The whole list is compared: the length decides between copying and borrowing, then the
        // borrow is refused. A ReleaseStringUTFChars or a throw through this environment would
        // appear as a third entry.
        EXPECT_EQ(recording.calls,
                  (std::vector<std::string>{"GetStringLength", "GetStringUTFChars"}))
            << r.name << ": no release of the null pointer, no exception of its own";
        // JNI permits only a few functions while an exception is pending, so the native has to
        // return without touching the environment again.
        EXPECT_TRUE(recording.calls_while_pending.empty()) << r.name;
        expect_forced_out_of_memory(r.name);
    }
}

TEST(JniFailure, IntakesGiveNothingBackWhenBytesAreRefused) {
    jstring text = jstr("abc");
    jbyteArray array = env()->NewByteArray(4);
    // Four bytes: "abc" and the literal's terminating zero.
    env()->SetByteArrayRegion(array, 0, 4, reinterpret_cast<const jbyte *>("abc"));
    {
        JniInterposer recording;
        recording.fail(JniCall::GetStringUTFChars);
        GuardedBuffer buffer(16);
        EXPECT_EQ(Orvane_GetNativeStringFromJString(recording.get(), buffer.data(), text, 16),
                  buffer.data());
        // Unlike the permission reads, the exported string intake borrows straight away, without
        // asking for the length first.
        EXPECT_EQ(recording.calls, std::vector<std::string>{"GetStringUTFChars"});
        EXPECT_TRUE(buffer.guard_intact());
        expect_forced_out_of_memory("string intake");
    }
    {
        JniInterposer recording;
        recording.fail(JniCall::GetByteArrayElements);
        GuardedBuffer buffer(16);
        EXPECT_EQ(Orvane_GetNativeStringFromArray(recording.get(), buffer.data(), array, 16),
                  buffer.data());
        // Only the release is ruled out here, so the intake stays free to ask for the array's
        // length or make other calls before the refusal.
        for (const std::string &call : recording.calls)
            EXPECT_NE(call, "ReleaseByteArrayElements") << "gave back the null pointer";
        EXPECT_TRUE(recording.calls_while_pending.empty());
        EXPECT_TRUE(buffer.guard_intact());
        expect_forced_out_of_memory("array intake");
    }
}

// A path of up to 4096 units is copied, never borrowed; a longer one is
// borrowed and given back.
TEST(JniFailure, BorrowedBytesAreGivenBackOnEveryOtherPath) {
    FOUNDATION_LOCALE(locale, FOUNDATION_LATIN1_LOCALE);
    TempDir dir;
    write_file(dir / "file", "", 0640);
    // One path that exists, one that does not, one whose euro sign has no Latin-1 form and so
    // takes the fallback copy, and one long enough to be borrowed.
    const std::string paths[] = {dir / "file", dir / "missing", dir / "\xE2\x82\xAC",
                                 std::string(5000, 'x')};
    for (const std::string &p : paths) {
        jstring path = jstr(p);
        JniInterposer recording;
        Java_com_tarn_io_file_UnixOrvane_getUserPermissions(recording.get(), nullptr, path);
        int borrowed = 0, released = 0, copied = 0;
        for (const std::string &call : recording.calls) {
            borrowed += call == "GetStringUTFChars";
            released += call == "ReleaseStringUTFChars";
            copied += call == "GetStringRegion";
        }
        // The limit counts UTF-16 units and size() counts bytes, but the long path is plain ASCII,
        // so its 5000 bytes are 5000 units.
        const int long_path = p.size() > 4096 ? 1 : 0;
        EXPECT_EQ(borrowed, long_path) << shown(p.substr(0, 40));
        EXPECT_EQ(released, long_path) << shown(p.substr(0, 40));
        // Copying and borrowing exclude each other: a short path gives one GetStringRegion and no
        // borrow, the long one the reverse.
        EXPECT_EQ(copied, 1 - long_path) << shown(p.substr(0, 40));
        EXPECT_TRUE(recording.calls_while_pending.empty()) << shown(p.substr(0, 40));
        take_exception();
        env()->DeleteLocalRef(path);
    }
}

TEST(JniFailure, ArrayIntakeReadsNoBytePastTheArray) {
    const struct {
        const char *locale;
        std::string bytes;
        std::size_t len;
        std::string dest;
    } cases[] = {
        {"C.UTF-8", "abcdef", 64, "abcdef"},
        {"C.UTF-8", "abcdef", 4, "abc"},
        {FOUNDATION_LATIN1_LOCALE,
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         64,
         "Gr\xFC\xDF"
         "e"},
        {FOUNDATION_LATIN1_LOCALE, "\xE2\x82\xAC", 64, "\xE2\x82\xAC"},
        {"C.UTF-8", "", 64, ""},
    };
    for (const auto &c : cases) {
        FOUNDATION_LOCALE(locale, c.locale);
        jbyteArray array = env()->NewByteArray(static_cast<jsize>(c.bytes.size()));
        env()->SetByteArrayRegion(array, 0, static_cast<jsize>(c.bytes.size()),
                                  reinterpret_cast<const jbyte *>(c.bytes.data()));
        JniInterposer recording;
        // None of these arrays holds a zero byte, so only the array's length can end the text.
        recording.array_with_tail = true;
        GuardedBuffer buffer(c.len);
        Orvane_GetNativeStringFromArray(recording.get(), buffer.data(), array, c.len);
        // With len 4, "abcdef" gives "abc" and a zero. With len 64 the text must end after its own
        // last byte, so a byte taken from behind the array would lengthen the result.
        EXPECT_EQ(shown(buffer.str()), shown(c.dest)) << shown(c.bytes) << " len " << c.len;
        EXPECT_TRUE(buffer.guard_intact());
        env()->DeleteLocalRef(array);
    }
}
