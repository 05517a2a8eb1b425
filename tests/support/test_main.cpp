// Test main: sets the locale from the environment, creates the JVM with the
// jar on its class path, runs the load hook as the JVM would, then the tests.
// Under ctest the JVM runs under the JNI checker, as every test's does
// (jni-checked.sh: JAVA_TOOL_OPTIONS, read by JNI_CreateJavaVM too).
#include <gtest/gtest.h>
#include <jni.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "orvane_test.hpp"

namespace orvane_test {
void set_vm(JavaVM *vm);
}

int main(int argc, char **argv) {
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);

    // ORVANE_TEST_CLASS_PATH replaces the jar, e.g. to run without the exception classes.
    const char *class_path_override = std::getenv("ORVANE_TEST_CLASS_PATH");
    std::string class_path =
        std::string("-Djava.class.path=") +
        (class_path_override != nullptr ? class_path_override : ORVANE_TEST_CLASSPATH);
    JavaVMOption options[] = {
        {const_cast<char *>(class_path.c_str()), nullptr},
        {const_cast<char *>("-Xss2m"), nullptr},
        {const_cast<char *>("-Xrs"), nullptr},  // leave signals to the tests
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
    const int result = RUN_ALL_TESTS();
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
