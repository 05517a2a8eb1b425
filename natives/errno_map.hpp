// An errno-to-exception table: the rules a native raises by when a system
// call fails, and the row for every errno the rules do not name.
#pragma once

#include <jni.h>

#include <span>

#include "Orvane_constants.h"
#include "Orvane_helper.h"
#include "errno_rules.hpp"

namespace orvane {

inline constexpr const char *UNKNOWN_ERROR_MESSAGE = "Unknown system error occured.";

// The rules of a change that the caller may not make (no permission, a caller
// without the privilege for it, a read-only file system), each raised as
// access denied with denied, and the not-found rows.
constexpr auto change_rules(const char *denied) noexcept {
    return with_not_found({
        {EACCES, ORVANE_ACCESS_DENIED, denied},
        {EPERM, ORVANE_ACCESS_DENIED, denied},
        {EROFS, ORVANE_ACCESS_DENIED, denied},
    });
}

struct ErrnoMap {
    std::span<const ErrnoRule> rules;
    int other_kind;
    const char *other_message;

    // Raises the exception for err, with err as the error number.
    void raise(JNIEnv *env, int err) const noexcept {
        const ErrnoRule *rule = rule_for(rules, err);
        if (rule != nullptr)
            Orvane_ThrowException(env, rule->kind, rule->message, err);
        else
            Orvane_ThrowException(env, other_kind, other_message, err);
    }
};

}  // namespace orvane
