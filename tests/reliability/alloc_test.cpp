// Allocation failures forced into the library's own calls. This program links
// the library's objects, not the shared library, with -Wl,--wrap for malloc,
// calloc (into which the compiler turns a malloc followed by a zero fill) and
// free: those calls of the objects (and of this program) come to the wrappers
// below, while the JVM's never do. A failure is armed for the calling thread
// only, right around one library call.
#include <gtest/gtest.h>
#include <jni.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "Orvane_log.h"
#include "natives.hpp"
#include "orvane_test.hpp"

using namespace orvane_test;

extern "C" void *__real_malloc(std::size_t size);
extern "C" void *__real_calloc(std::size_t count, std::size_t size);
extern "C" void __real_free(void *block);

namespace {

thread_local int t_skip = 0;    // malloc calls of this thread to let through first
thread_local int t_fail = 0;    // malloc calls of this thread to fail after those
thread_local int t_failed = 0;  // malloc calls failed so far
thread_local long t_live = 0;   // blocks handed out and not yet freed, while counting
thread_local bool t_counting = false;
thread_local const void *t_shared = nullptr;  // a block that must never be freed
thread_local int t_shared_freed = 0;

}  // namespace

namespace {

// True when this allocation is to fail.
bool fails_now() {
    if (t_skip > 0) {
        --t_skip;
        return false;
    }
    if (t_fail > 0) {
        --t_fail;
        ++t_failed;
        return true;
    }
    return false;
}

void *counted(void *block) {
    if (t_counting && block != nullptr) ++t_live;
    return block;
}

}  // namespace

extern "C" void *__wrap_malloc(std::size_t size) {
    return fails_now() ? nullptr : counted(__real_malloc(size));
}

extern "C" void *__wrap_calloc(std::size_t count, std::size_t size) {
    return fails_now() ? nullptr : counted(__real_calloc(count, size));
}

extern "C" void __wrap_free(void *block) {
    if (block == nullptr) return;
    if (block == t_shared) {
        ++t_shared_freed;  // freeing the shared text would be the fault; never pass it on
        return;
    }
    if (t_counting) --t_live;
    __real_free(block);
}

namespace {

// While it lives: lets the next `skip` malloc calls of this thread through,
// then fails the `count` after them.
class FailingMalloc {
public:
    explicit FailingMalloc(int count, int skip = 0) {
        t_skip = skip;
        t_fail = count;
        t_failed = 0;
    }
    ~FailingMalloc() { t_skip = t_fail = 0; }
    FailingMalloc(const FailingMalloc &) = delete;
    FailingMalloc &operator=(const FailingMalloc &) = delete;
};

// The "NO_THREAD_ID" text, as the library hands it out.
const char *shared_text() {
    FailingMalloc fail(1);
    return Orvane_get_thread_idstring();
}

void switch_logs_on() {
    setenv("__JNI_ORVANE_DEBUG", "", 1);
    setenv("__JNI_ORVANE_ENTRYEXIT", "", 1);
    Orvane_log_init_dbg();
}

const std::regex NO_ID_LINE(R"(Time: \[0x[0-9a-f]+\], Thread ID: \[0xNO_THREAD_ID\]: .*)");

TEST(ThreadIdText, FailedAllocationGivesTheSharedText) {
    const char *text = shared_text();
    EXPECT_EQ(t_failed, 1);
    ASSERT_STREQ(text, "NO_THREAD_ID");
    EXPECT_EQ(shared_text(), text) << "one shared text, the same every time";
    t_shared = text;
    Orvane_free_thread_idstring(const_cast<char *>(text));
    EXPECT_EQ(t_shared_freed, 0) << "the shared text was freed";
    t_shared = nullptr;
}

TEST(ThreadIdText, LinesShowNoThreadIdWhenNoBlockCanBeHad) {
    switch_logs_on();
    t_shared = shared_text();
    t_shared_freed = 0;
    std::string text;
    {
        StdoutCapture capture;
        {
            FailingMalloc fail(3);
            Orvane_log("message %d\n", 7);
            Orvane_log_entry("some_function");
            Orvane_log_exit("some_function");
            EXPECT_EQ(t_failed, 3);
        }
        Orvane_log("after\n");  // a block again
        text = capture.text();
    }
    EXPECT_EQ(t_shared_freed, 0) << "the shared text was freed";
    t_shared = nullptr;
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_TRUE(std::regex_match(lines[0], NO_ID_LINE)) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(": message 7")) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], NO_ID_LINE)) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(": > entering: [some_function]")) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], NO_ID_LINE)) << lines[2];
    EXPECT_TRUE(lines[2].ends_with(": < exiting: [some_function]")) << lines[2];
    EXPECT_TRUE(std::regex_match(
        lines[3], std::regex(R"(Time: \[0x[0-9a-f]+\], Thread ID: \[0x[0-9A-F]{16}\]: after)")))
        << lines[3];
}

// A native with every allocation of its thread failing: the log shows
// NO_THREAD_ID on every line and the call still does its job.
TEST(ThreadIdText, NativeWorksWithNoHeapForItsLog) {
    REQUIRE_NATIVE(getUserPermissions);
    switch_logs_on();
    TempDir dir;
    write_file(dir / "f", "", 0640);
    jstring path = jstr(dir / "f");
    t_shared = shared_text();
    t_shared_freed = 0;
    jint triplet;
    StdoutCapture capture;
    {
        FailingMalloc fail(INT_MAX);
        triplet = Java_com_tarn_io_file_UnixOrvane_getUserPermissions(env(), nullptr, path);
    }
    const std::string text = capture.text();
    EXPECT_EQ(t_shared_freed, 0) << "the shared text was freed";
    t_shared = nullptr;
    EXPECT_EQ(triplet, 6);
    EXPECT_FALSE(take_exception().has_value());
    int lines = 0;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        ++lines;
        EXPECT_TRUE(std::regex_match(text.substr(start, end - start), NO_ID_LINE))
            << text.substr(start, end - start);
    }
    EXPECT_GE(lines, 3) << text;  // at least the native's entry, its STATing line and its exit
}

// The mount list with an allocation failing, each one in turn (and once with
// every later one failing too): the native either returns the list or raises
// its I/O error, and every block that the call took is given back.
TEST(MountList, EveryFailedAllocationIsReleased) {
    REQUIRE_NATIVE(getMountedFileSystems);
    const std::string raised = composed(0, MOUNT_LIST_FAILED, IO_ERROR.default_text);
    StdoutCapture quiet;  // whatever the log writes meanwhile
    for (const int count : {1, INT_MAX}) {
        int failures = 0, k = 0;
        for (; k < 100000; ++k) {
            t_live = 0;
            t_counting = true;
            jobjectArray list;
            {
                FailingMalloc fail(count, k);
                list = Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems(env(), nullptr);
            }
            t_counting = false;
            const bool failed = t_failed > 0;
            const auto e = take_exception();
            EXPECT_EQ(t_live, 0) << "blocks left after allocation " << k + 1 << " failed";
            if (e) {
                EXPECT_EQ(list, nullptr);
                EXPECT_EQ(e->class_name, IO_ERROR.java_class);
                EXPECT_EQ(e->message, raised);
                ++failures;
            } else {
                EXPECT_NE(list, nullptr) << "neither a list nor an exception";
            }
            if (list != nullptr) env()->DeleteLocalRef(list);
            if (!failed) break;  // every allocation of the call got through
            if (testing::Test::HasFailure()) break;
        }
        EXPECT_GT(failures, 0) << "no failed allocation reached the mount list";
        std::fprintf(stderr, "failing %s allocation: %d calls, %d raised\n",
                     count == 1 ? "one" : "every later", k + 1, failures);
    }
}

}  // namespace
