// Writing a file's mode through a descriptor that holds the file (opened with
// O_PATH), never by path: the mode reaches the file the descriptor holds even
// when its path now names another file or a link.
#pragma once

#include <sys/types.h>

namespace orvane {

enum class ModeWay {
    descriptor,  // fchmodat2 on the descriptor itself
    proc,        // fchmodat2 missing or filtered out: chmod of /proc/self/fd/N
};

struct ModeWrite {
    int rc;       // 0, or -1 with errno set
    ModeWay way;  // the way the last call took
};

// Sets the mode of the file fd holds; fd must not hold a link.
ModeWrite write_mode_of(int fd, mode_t mode) noexcept;

}  // namespace orvane
