// How an ownership change reads its user or group text: a decimal id, or a
// name to look up in the database.
#pragma once

#include <cstdint>

namespace orvane {

enum class OwnerTextKind {
    id,             // digits only, at most 4294967294: the id itself, never looked up
    name,           // anything else, the empty text included: looked up as a name
    overflow_name,  // digits only, above 4294967294: looked up as a name
};

struct OwnerText {
    OwnerTextKind kind;
    std::uint32_t id;  // the value when kind is id, else 0
};

// The largest id a text may name: lchown reads 4294967295 as "leave the id
// unchanged", and larger values would wrap around to other ids.
inline constexpr std::uint32_t MAX_OWNER_ID = 4294967294u;

// Classifies a zero-terminated text. A byte is a digit when the locale's
// isdigit says so and it is one of 0 to 9.
OwnerText classify_owner_text(const char *text) noexcept;

}  // namespace orvane
