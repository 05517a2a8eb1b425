// Test main: sets the locale from the environment, creates the JVM with the
// jar on its class path and under the JNI checker, runs the load hook as the
// JVM would, then the tests. Every line the JVM prints comes through
// jvm_print: a warning of the checker fails the test that made the call, and
// the run.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "orvane_test.hpp"

namespace orvane_test {
void set_vm(JavaVM *vm);
}

namespace {

std::atomic<int> g_checker_warnings{0};

// The JVM's printing hook: what it prints goes on to its stream as it would,
// and a warning of -Xcheck:jni (HotSpot prints it and carries on) is a
// failure.
jint JNICALL jvm_print(FILE *stream, const char *format, va_list args) {
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (n < 0) return n;
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
    // As for the launched JVMs (run-java.sh): a line that begins with WARNING.
    if (text.rfind("WARNING", 0) == 0 || text.find("\nWARNING") != std::string::npos) {
        ++g_checker_warnings;
        ADD_FAILURE() << "the JNI checker warned: " << text;
    }
    return n;
}

}  // namespace

int main(int argc, char **argv) {
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);

    // ORVANE_TEST_CLASS_PATH replaces the jar, e.g. to run without the exception classes.
    const char *class_path_override = std::getenv("ORVANE_TEST_CLASS_PATH");
    std::string class_path = std::string("-Djava.class.path=") +
                             (class_path_override != nullptr ? class_path_override
                                                             : ORVANE_TEST_CLASSPATH);
    JavaVMOption options[] = {
        {const_cast<char *>(class_path.c_str()), nullptr},
        {const_cast<char *>("-Xss2m"), nullptr},
        {const_cast<char *>("-Xrs"), nullptr},  // leave signals to the tests
        {const_cast<char *>("-Xcheck:jni"), nullptr},
        {const_cast<char *>("vfprintf"), reinterpret_cast<void *>(jvm_print)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    JavaVM *vm = nullptr;
    JNIEnv *env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void **>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "could not create the JVM\n");
        return 1;
    }
    orvane_test::set_vm(vm);
    // The JVM sets the locale again from the environment; keep the process's.
    std::setlocale(LC_ALL, "");
    JNI_OnLoad(vm, nullptr);
    int result = RUN_ALL_TESTS();
    if (g_checker_warnings > 0) {
        std::fprintf(stderr, "FAILED: the JNI checker warned %d times\n", g_checker_warnings.load());
        result = 1;
    }
    // A run whose filter matches no case proves nothing: its cases were renamed
    // or moved.
    if (result == 0 && !GTEST_FLAG_GET(list_tests) &&
        testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "FAILED: the filter %s selects no test\n",
                     GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    return result;
}
