// A thin JNI environment over the real one: it records each call the library
// makes through it, notes the calls made while an exception is pending, and
// can make GetStringUTFChars or GetByteArrayElements fail as the virtual
// machine does (null, with an OutOfMemoryError pending).
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <cstring>
#include <string>
#include <vector>

#include "orvane_test.hpp"

namespace foundation_test {

inline constexpr const char *FORCED_MESSAGE = "forced by the test";

// The calls the library may make through the environment. Every other entry
// of the table is null, so that an unexpected call stops the test at once.
class RecordingEnv {
public:
    bool fail_utf_chars = false;
    bool fail_array_elements = false;
    // Hands out these bytes (no zero byte of the array's own follows them)
    // instead of the array's elements, to show any read past the array.
    bool array_with_tail = false;

    std::vector<std::string> calls;
    std::vector<std::string> calls_while_pending;  // forbidden ones

    RecordingEnv() {
        active_ = this;
        real_ = orvane_test::env();
        std::memset(&table_, 0, sizeof table_);
        table_.FindClass = [](JNIEnv *, const char *name) {
            note("FindClass");
            return real_->FindClass(name);
        };
        table_.ThrowNew = [](JNIEnv *, jclass c, const char *m) {
            note("ThrowNew");
            return real_->ThrowNew(c, m);
        };
        table_.ExceptionClear = [](JNIEnv *) {
            active_->calls.push_back("ExceptionClear");
            real_->ExceptionClear();
        };
        table_.ExceptionCheck = [](JNIEnv *) {
            active_->calls.push_back("ExceptionCheck");
            return real_->ExceptionCheck();
        };
        table_.GetStringLength = [](JNIEnv *, jstring s) {
            note("GetStringLength");
            return real_->GetStringLength(s);
        };
        table_.GetStringRegion = [](JNIEnv *, jstring s, jsize start, jsize n, jchar *out) {
            note("GetStringRegion");
            real_->GetStringRegion(s, start, n, out);
        };
        table_.GetStringUTFChars = [](JNIEnv *, jstring s, jboolean *copy) -> const char * {
            note("GetStringUTFChars");
            if (active_->fail_utf_chars) return raise_out_of_memory<const char>();
            return real_->GetStringUTFChars(s, copy);
        };
        table_.ReleaseStringUTFChars = [](JNIEnv *, jstring s, const char *chars) {
            active_->calls.push_back("ReleaseStringUTFChars");
            real_->ReleaseStringUTFChars(s, chars);
        };
        table_.GetArrayLength = [](JNIEnv *, jarray a) {
            note("GetArrayLength");
            return real_->GetArrayLength(a);
        };
        table_.GetByteArrayElements = [](JNIEnv *, jbyteArray a, jboolean *copy) -> jbyte * {
            note("GetByteArrayElements");
            if (active_->fail_array_elements) return raise_out_of_memory<jbyte>();
            if (active_->array_with_tail) return active_->elements_with_tail(a);
            return real_->GetByteArrayElements(a, copy);
        };
        table_.ReleaseByteArrayElements = [](JNIEnv *, jbyteArray a, jbyte *bytes, jint mode) {
            active_->calls.push_back("ReleaseByteArrayElements");
            if (bytes == active_->tail_buffer_.data()) {
                EXPECT_EQ(mode, 0);
                return;
            }
            real_->ReleaseByteArrayElements(a, bytes, mode);
        };
        env_.functions = &table_;
    }
    ~RecordingEnv() { active_ = nullptr; }
    RecordingEnv(const RecordingEnv &) = delete;
    RecordingEnv &operator=(const RecordingEnv &) = delete;

    JNIEnv *get() { return &env_; }

private:
    static void note(const char *name) {
        active_->calls.push_back(name);
        if (real_->ExceptionCheck()) active_->calls_while_pending.push_back(name);
    }

    template <class T>
    static T *raise_out_of_memory() {
        jclass c = real_->FindClass("java/lang/OutOfMemoryError");
        real_->ThrowNew(c, FORCED_MESSAGE);
        real_->DeleteLocalRef(c);
        return nullptr;
    }

    jbyte *elements_with_tail(jbyteArray a) {
        const jsize n = real_->GetArrayLength(a);
        tail_buffer_.assign(static_cast<std::size_t>(n) + 64, 'T');
        tail_buffer_.back() = 0;
        real_->GetByteArrayRegion(a, 0, n, tail_buffer_.data());
        return tail_buffer_.data();
    }

    static inline RecordingEnv *active_ = nullptr;
    static inline JNIEnv *real_ = nullptr;
    JNINativeInterface_ table_;
    JNIEnv env_;
    std::vector<jbyte> tail_buffer_;
};

}  // namespace foundation_test
