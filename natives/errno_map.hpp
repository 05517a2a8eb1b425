// An errno-to-exception table: the rules a native raises by when a system
// call fails, and the row for every errno the rules do not name.
#pragma once

#include <jni.h>

#include <span>

#include "Orvane_helper.h"

namespace orvane {

struct ErrnoRule {
    int errnum;
    int kind;
    const char *message;
};

struct ErrnoMap {
    std::span<const ErrnoRule> rules;
    int other_kind;
    const char *other_message;

    // Raises the exception for err, with err as the error number.
    void raise(JNIEnv *env, int err) const noexcept {
        for (const ErrnoRule &rule : rules) {
            if (rule.errnum == err) {
                Orvane_ThrowException(env, rule.kind, rule.message, err);
                return;
            }
        }
        Orvane_ThrowException(env, other_kind, other_message, err);
    }
};

}  // namespace orvane
