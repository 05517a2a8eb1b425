// An errno-to-exception table: the rules a native raises by when a system
// call fails, and the row for every errno the rules do not name.
#pragma once

#include <jni.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <span>

#include "Orvane_constants.h"
#include "Orvane_helper.h"

namespace orvane {

inline constexpr const char *FILE_NOT_FOUND_MESSAGE =
    "File does not exist on system or the file name was too long.";
inline constexpr const char *UNKNOWN_ERROR_MESSAGE = "Unknown system error occured.";

struct ErrnoRule {
    int errnum;
    int kind;
    const char *message;
};

// The errnos of a path that names nothing the call can reach: no entry, a
// component that is not a directory, or a name too long.
inline constexpr int NOT_FOUND_ERRNOS[] = {ENOENT, ENOTDIR, ENAMETOOLONG};

// A native's own rules followed by the not-found rows, which raise the
// not-found exception with message: the table of every native that fails on
// a path.
template <std::size_t N>
constexpr auto with_not_found(const ErrnoRule (&own)[N],
                              const char *message = FILE_NOT_FOUND_MESSAGE) noexcept {
    std::array<ErrnoRule, N + std::size(NOT_FOUND_ERRNOS)> rules{};
    std::size_t i = 0;
    for (const ErrnoRule &rule : own) rules[i++] = rule;
    for (const int errnum : NOT_FOUND_ERRNOS) rules[i++] = {errnum, ORVANE_FILE_NOT_FOUND, message};
    return rules;
}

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
