// The rows of an errno table: which exception kind, with which message, a
// failed call's errno stands for. Plain data, so that the Unix layer reports
// its status from the same rows that the natives raise by.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <span>

#include "Orvane_exceptions.h"

namespace orvane {

inline constexpr const char *FILE_NOT_FOUND_MESSAGE =
    "File does not exist on system or the file name was too long.";

struct ErrnoRule {
    int errnum;
    int kind;
    const char *message;
};

// The errnos of a path that names nothing the call can reach: no entry, a
// component that is not a directory, or a name too long.
inline constexpr int NOT_FOUND_ERRNOS[] = {ENOENT, ENOTDIR, ENAMETOOLONG};

// A table's own rules followed by the not-found rows, which stand for the
// not-found exception with message: the table of every call that fails on a
// path.
template <std::size_t N>
constexpr auto with_not_found(const ErrnoRule (&own)[N],
                              const char *message = FILE_NOT_FOUND_MESSAGE) noexcept {
    std::array<ErrnoRule, N + std::size(NOT_FOUND_ERRNOS)> rules{};
    std::size_t i = 0;
    for (const ErrnoRule &rule : own) rules[i++] = rule;
    for (const int errnum : NOT_FOUND_ERRNOS) rules[i++] = {errnum, ORVANE_FILE_NOT_FOUND, message};
    return rules;
}

// The first rule for err, or null where the table names no such errno.
constexpr const ErrnoRule *rule_for(std::span<const ErrnoRule> rules, int err) noexcept {
    for (const ErrnoRule &rule : rules)
        if (rule.errnum == err) return &rule;
    return nullptr;
}

}  // namespace orvane
