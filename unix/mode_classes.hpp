// The mode bits that stand for the read, write and execute bits of a
// permission triplet in each class of users.
#pragma once

#include <sys/stat.h>

namespace orvane {

struct ClassBits {
    mode_t read;     // triplet bit 4
    mode_t write;    // triplet bit 2
    mode_t execute;  // triplet bit 1
};

inline constexpr ClassBits USER_BITS{S_IRUSR, S_IWUSR, S_IXUSR};
inline constexpr ClassBits GROUP_BITS{S_IRGRP, S_IWGRP, S_IXGRP};
inline constexpr ClassBits WORLD_BITS{S_IROTH, S_IWOTH, S_IXOTH};

// True when every bit of flags is set in value; inline for the natives' own
// tests, behind the exported Orvane_isFlagSet too.
constexpr bool has_flags(mode_t value, mode_t flags) noexcept { return (value & flags) == flags; }

}  // namespace orvane
