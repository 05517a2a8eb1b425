// What the errno of a failed space query stands for: one table, from which
// the Unix layer reports its status and the natives raise their exception.
#pragma once

#include <cerrno>

#include "Orvane_exceptions.h"
#include "errno_rules.hpp"

namespace orvane {

inline constexpr const char *SPACE_NOT_FOUND_MESSAGE =
    "The path does not exist on the system or the path was too long.";

inline constexpr auto SPACE_ERRNO_RULES = with_not_found(
    {
        {EACCES, ORVANE_ACCESS_DENIED,
         "Could not access denoted path for space determination.  Permission denied."},
    },
    SPACE_NOT_FOUND_MESSAGE);

// Every errno the rules do not name is an I/O error with this text.
inline constexpr int SPACE_OTHER_KIND = ORVANE_IO_ERROR;
inline constexpr const char *SPACE_OTHER_MESSAGE =
    "An unexpected OS error occurred while performing the operation.  Please refer to the "
    "system errno table for specifics.";

// The status of a failed query: its rule's kind, else an I/O error. ENOSYS
// alone reports that the system lacks the query; raised, it is an I/O error
// like any other.
constexpr int space_status(int err) noexcept {
    if (const ErrnoRule *rule = rule_for(SPACE_ERRNO_RULES, err)) return rule->kind;
    return err == ENOSYS ? ORVANE_NOT_SUPPORTED : SPACE_OTHER_KIND;
}

}  // namespace orvane
