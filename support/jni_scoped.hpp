// RAII over borrowed JNI memory: what is taken is given back on every path.
#pragma once

#include <jni.h>

namespace orvane {

// GetStringUTFChars / ReleaseStringUTFChars. A null result (the virtual
// machine's error is then pending) is never given back.
class ScopedUtfChars {
public:
    ScopedUtfChars(JNIEnv *env, jstring string) noexcept
        : env_(env), string_(string), chars_(env->GetStringUTFChars(string, nullptr)) {}
    ~ScopedUtfChars() {
        if (chars_ != nullptr) env_->ReleaseStringUTFChars(string_, chars_);
    }
    ScopedUtfChars(const ScopedUtfChars &) = delete;
    ScopedUtfChars &operator=(const ScopedUtfChars &) = delete;

    const char *get() const noexcept { return chars_; }
    explicit operator bool() const noexcept { return chars_ != nullptr; }

private:
    JNIEnv *env_;
    jstring string_;
    const char *chars_;
};

// GetByteArrayElements / ReleaseByteArrayElements with mode 0.
class ScopedByteArrayElements {
public:
    ScopedByteArrayElements(JNIEnv *env, jbyteArray array) noexcept
        : env_(env), array_(array), bytes_(env->GetByteArrayElements(array, nullptr)) {}
    ~ScopedByteArrayElements() {
        if (bytes_ != nullptr) env_->ReleaseByteArrayElements(array_, bytes_, 0);
    }
    ScopedByteArrayElements(const ScopedByteArrayElements &) = delete;
    ScopedByteArrayElements &operator=(const ScopedByteArrayElements &) = delete;

    const char *get() const noexcept { return reinterpret_cast<const char *>(bytes_); }
    explicit operator bool() const noexcept { return bytes_ != nullptr; }

private:
    JNIEnv *env_;
    jbyteArray array_;
    jbyte *bytes_;
};

}  // namespace orvane
