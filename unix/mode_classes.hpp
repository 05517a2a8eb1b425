// The mode bits a mode write takes, and those that stand for the read, write
// and execute bits of a permission triplet in each class of users.
#pragma once

#include <sys/stat.h>

#include "mode_bits.hpp"

namespace orvane {

// Every bit a mode write takes: set-id, sticky and the nine permissions.
inline constexpr mode_t ALL_MODE_BITS = 07777;
inline constexpr mode_t SPECIAL_BITS = S_ISUID | S_ISGID | S_ISVTX;
inline constexpr mode_t PERMISSION_BITS = S_IRWXU | S_IRWXG | S_IRWXO;
static_assert((SPECIAL_BITS | PERMISSION_BITS) == ALL_MODE_BITS);

struct ClassBits {
    mode_t read;     // triplet bit 4
    mode_t write;    // triplet bit 2
    mode_t execute;  // triplet bit 1
};

inline constexpr ClassBits USER_BITS{S_IRUSR, S_IWUSR, S_IXUSR};
inline constexpr ClassBits GROUP_BITS{S_IRGRP, S_IWGRP, S_IXGRP};
inline constexpr ClassBits WORLD_BITS{S_IROTH, S_IWOTH, S_IXOTH};

}  // namespace orvane
