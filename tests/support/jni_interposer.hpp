// A thin JNI environment over the calling thread's real one, for the calls
// the library makes: each is recorded by name and passed on, the ones made
// while an exception is pending (other than those JNI allows then) are noted,
// and a chosen call can fail on its nth use as the virtual machine fails when
// it runs out of memory (an OutOfMemoryError thrown through the real
// functions, null returned). Every other entry of the table is null, so that
// a call the library does not make today stops the test at once.
//
// Telling whether an exception is pending takes a real ExceptionCheck, which
// also satisfies -Xcheck:jni's rule of checking after a call that may throw:
// what the checker sees of a call through the interposer is not the library's
// own order.
#pragma once

#include <jni.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "orvane_test.hpp"

namespace orvane_test {

// The message of the forced OutOfMemoryError.
inline constexpr const char *FORCED_MESSAGE = "forced by the test";

// The calls that can be made to fail. NewString stands for both ways of
// making a string, NewString and NewStringUTF, counted together: which one
// the library takes depends on the text.
enum class JniCall {
    FindClass,
    NewString,
    NewObjectArray,
    GetStringUTFChars,
    GetByteArrayElements
};

inline const char *name_of(JniCall call) {
    switch (call) {
    case JniCall::FindClass:
        return "FindClass";
    case JniCall::NewString:
        return "NewString";
    case JniCall::NewObjectArray:
        return "NewObjectArray";
    case JniCall::GetStringUTFChars:
        return "GetStringUTFChars";
    case JniCall::GetByteArrayElements:
        return "GetByteArrayElements";
    }
    return "?";
}

class JniInterposer {
public:
    // Hands out these bytes (no zero byte of the array's own follows them)
    // instead of the array's elements, to show any read past the array.
    bool array_with_tail = false;

    std::vector<std::string> calls;                // every call, in order
    std::vector<std::string> calls_while_pending;  // the forbidden ones

    JniInterposer() {
        active_ = this;
        real_ = env();
        std::memset(&table_, 0, sizeof table_);
        relay<&JNINativeInterface_::FindClass>(table_.FindClass, "FindClass", JniCall::FindClass);
        relay<&JNINativeInterface_::ThrowNew>(table_.ThrowNew, "ThrowNew");
        allowed<&JNINativeInterface_::ExceptionCheck>(table_.ExceptionCheck, "ExceptionCheck");
        allowed<&JNINativeInterface_::ExceptionClear>(table_.ExceptionClear, "ExceptionClear");
        allowed<&JNINativeInterface_::DeleteLocalRef>(table_.DeleteLocalRef, "DeleteLocalRef");
        relay<&JNINativeInterface_::GetStringLength>(table_.GetStringLength, "GetStringLength");
        relay<&JNINativeInterface_::GetStringRegion>(table_.GetStringRegion, "GetStringRegion");
        relay<&JNINativeInterface_::GetStringUTFChars>(
            table_.GetStringUTFChars, "GetStringUTFChars", JniCall::GetStringUTFChars);
        allowed<&JNINativeInterface_::ReleaseStringUTFChars>(table_.ReleaseStringUTFChars,
                                                             "ReleaseStringUTFChars");
        relay<&JNINativeInterface_::NewString>(table_.NewString, "NewString", JniCall::NewString);
        relay<&JNINativeInterface_::NewStringUTF>(table_.NewStringUTF, "NewStringUTF",
                                                  JniCall::NewString);
        relay<&JNINativeInterface_::NewObjectArray>(table_.NewObjectArray, "NewObjectArray",
                                                    JniCall::NewObjectArray);
        relay<&JNINativeInterface_::SetObjectArrayElement>(table_.SetObjectArrayElement,
                                                           "SetObjectArrayElement");
        relay<&JNINativeInterface_::GetArrayLength>(table_.GetArrayLength, "GetArrayLength");
        table_.GetByteArrayElements = [](JNIEnv *, jbyteArray a, jboolean *copy) -> jbyte * {
            if (enter("GetByteArrayElements", JniCall::GetByteArrayElements))
                return raise_out_of_memory<jbyte>();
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
        relay<&JNINativeInterface_::GetByteArrayRegion>(table_.GetByteArrayRegion,
                                                        "GetByteArrayRegion");
        relay<&JNINativeInterface_::SetByteArrayRegion>(table_.SetByteArrayRegion,
                                                        "SetByteArrayRegion");
        relay<&JNINativeInterface_::NewByteArray>(table_.NewByteArray, "NewByteArray");
        relay<&JNINativeInterface_::NewLongArray>(table_.NewLongArray, "NewLongArray");
        relay<&JNINativeInterface_::GetLongArrayRegion>(table_.GetLongArrayRegion,
                                                        "GetLongArrayRegion");
        relay<&JNINativeInterface_::SetLongArrayRegion>(table_.SetLongArrayRegion,
                                                        "SetLongArrayRegion");
        relay<&JNINativeInterface_::SetIntArrayRegion>(table_.SetIntArrayRegion,
                                                       "SetIntArrayRegion");
        env_.functions = &table_;
    }
    ~JniInterposer() { active_ = nullptr; }
    JniInterposer(const JniInterposer &) = delete;
    JniInterposer &operator=(const JniInterposer &) = delete;

    // The nth use of call from now fails (0: none does).
    void fail(JniCall call, int nth = 1) {
        failing_ = call;
        nth_ = nth;
        uses_ = 0;
    }
    // Uses of the failing call so far, the failed one included.
    int uses() const { return uses_; }

    // The environment to hand to the library.
    JNIEnv *get() { return &env_; }

private:
    // Records a call; true when this use is the one to fail.
    static bool enter(const char *name, JniCall call) {
        JniInterposer &self = *active_;
        self.calls.push_back(name);
        if (real_->ExceptionCheck()) self.calls_while_pending.push_back(name);
        if (self.nth_ == 0 || call != self.failing_) return false;
        return ++self.uses_ == self.nth_;
    }

    template <class T>
    static T *raise_out_of_memory() {
        jclass c = real_->FindClass("java/lang/OutOfMemoryError");
        real_->ThrowNew(c, FORCED_MESSAGE);
        real_->DeleteLocalRef(c);
        return nullptr;
    }

    // Sets entry to a relay of the real function at Member: recorded, and
    // made to fail (if it returns a pointer) when call is the failing one.
    // A call with no JniCall of its own never fails.
    template <auto Member, class R, class... A>
    static void relay(R(JNICALL *&entry)(JNIEnv *, A...), const char *name,
                      JniCall call = static_cast<JniCall>(-1)) {
        static const char *s_name;
        static JniCall s_call;
        s_name = name;
        s_call = call;
        entry = [](JNIEnv *, A... a) -> R {
            if (enter(s_name, s_call)) {
                if constexpr (std::is_pointer_v<R>) {
                    raise_out_of_memory<std::remove_pointer_t<R>>();
                    return nullptr;
                }
            }
            return (real_->functions->*Member)(real_, a...);
        };
    }

    // The same for a call that JNI allows while an exception is pending.
    template <auto Member, class R, class... A>
    static void allowed(R(JNICALL *&entry)(JNIEnv *, A...), const char *name) {
        static const char *s_name;
        s_name = name;
        entry = [](JNIEnv *, A... a) -> R {
            active_->calls.push_back(s_name);
            return (real_->functions->*Member)(real_, a...);
        };
    }

    jbyte *elements_with_tail(jbyteArray a) {
        const jsize n = real_->GetArrayLength(a);
        tail_buffer_.assign(static_cast<std::size_t>(n) + 64, 'T');
        tail_buffer_.back() = 0;
        real_->GetByteArrayRegion(a, 0, n, tail_buffer_.data());
        return tail_buffer_.data();
    }

    static inline JniInterposer *active_ = nullptr;
    static inline JNIEnv *real_ = nullptr;
    JNINativeInterface_ table_;
    JNIEnv env_;
    std::vector<jbyte> tail_buffer_;
    JniCall failing_ = JniCall::FindClass;
    int nth_ = 0;
    int uses_ = 0;
};

}  // namespace orvane_test
