// A thin layer over the calling thread's real JNI functions: while a
// FailingJni lives, the thread's environment uses a copy of the function
// table in which the chosen call fails on its nth use, as the virtual
// machine fails when it runs out of memory (an OutOfMemoryError is thrown
// through the real functions and null returned). Every wrapped call made
// while an exception is pending is counted: JNI forbids them.
#pragma once

#include <jni.h>

namespace filesys_test {

// NewString stands for both ways of making a string, NewString and
// NewStringUTF, counted together: which one the library takes depends on the
// text.
enum class JniCall { FindClass, NewString, NewObjectArray };

inline const char *name_of(JniCall call) {
    switch (call) {
    case JniCall::FindClass: return "FindClass";
    case JniCall::NewString: return "NewString";
    case JniCall::NewObjectArray: return "NewObjectArray";
    }
    return "?";
}

inline constexpr const char *FORCED_OOM_MESSAGE = "forced by the test";

class FailingJni {
public:
    FailingJni(JNIEnv *env, JniCall call, int nth) : env_(env) {
        state() = State{env->functions, call, nth, 0, 0};
        table_ = *env->functions;
        table_.FindClass = find_class;
        table_.NewString = new_string;
        table_.NewStringUTF = new_string_utf;
        table_.NewObjectArray = new_object_array;
        table_.SetObjectArrayElement = set_object_array_element;
        env_->functions = &table_;
    }
    ~FailingJni() { env_->functions = state().real; }
    FailingJni(const FailingJni &) = delete;
    FailingJni &operator=(const FailingJni &) = delete;

    // Wrapped calls made while an exception was pending.
    int calls_while_pending() const { return state().while_pending; }
    // Uses of the chosen call so far, the failed one included.
    int uses() const { return state().uses; }

private:
    struct State {
        const JNINativeInterface_ *real;
        JniCall call;
        int nth;
        int uses;
        int while_pending;
    };
    static State &state() {
        static State s{};
        return s;
    }

    // True when this use of call is the one to fail.
    static bool enter(JNIEnv *env, JniCall call) {
        State &s = state();
        if (s.real->ExceptionCheck(env)) ++s.while_pending;
        if (call != s.call) return false;
        return ++s.uses == s.nth;
    }
    static void throw_oom(JNIEnv *env) {
        const JNINativeInterface_ *real = state().real;
        jclass oom = real->FindClass(env, "java/lang/OutOfMemoryError");
        real->ThrowNew(env, oom, FORCED_OOM_MESSAGE);
        real->DeleteLocalRef(env, oom);
    }

    static jclass JNICALL find_class(JNIEnv *env, const char *name) {
        if (enter(env, JniCall::FindClass)) {
            throw_oom(env);
            return nullptr;
        }
        return state().real->FindClass(env, name);
    }
    static jstring JNICALL new_string(JNIEnv *env, const jchar *units, jsize length) {
        if (enter(env, JniCall::NewString)) {
            throw_oom(env);
            return nullptr;
        }
        return state().real->NewString(env, units, length);
    }
    static jstring JNICALL new_string_utf(JNIEnv *env, const char *text) {
        if (enter(env, JniCall::NewString)) {
            throw_oom(env);
            return nullptr;
        }
        return state().real->NewStringUTF(env, text);
    }
    static jobjectArray JNICALL new_object_array(JNIEnv *env, jsize length, jclass klass,
                                                 jobject initial) {
        if (enter(env, JniCall::NewObjectArray)) {
            throw_oom(env);
            return nullptr;
        }
        return state().real->NewObjectArray(env, length, klass, initial);
    }
    static void JNICALL set_object_array_element(JNIEnv *env, jobjectArray array, jsize index,
                                                 jobject value) {
        if (state().real->ExceptionCheck(env)) ++state().while_pending;
        state().real->SetObjectArrayElement(env, array, index, value);
    }

    JNIEnv *env_;
    JNINativeInterface_ table_;
};

}  // namespace filesys_test
