// The mode bits that stand for the read, write and execute bits of a
// permission triplet in each class of users.
#pragma once

#include <sys/stat.h>

#include "mode_bits.hpp"

namespace orvane {

struct ClassBits {
    mode_t read;     // triplet bit 4
    mode_t write;    // triplet bit 2
    mode_t execute;  // triplet bit 1
};

inline constexpr ClassBits USER_BITS{S_IRUSR, S_IWUSR, S_IXUSR};
inline constexpr ClassBits GROUP_BITS{S_IRGRP, S_IWGRP, S_IXGRP};
inline constexpr ClassBits WORLD_BITS{S_IROTH, S_IWOTH, S_IXOTH};

}  // namespace orvane
