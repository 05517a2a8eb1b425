// The buffer a path lives in on its way to the kernel: at most 4095 bytes and a
// terminating zero, what Linux takes whole.
#pragma once

#include <array>

#include "Orvane_constants.h"

namespace orvane {

using PathBuffer = std::array<char, ORVANE_PATH_BUFFER_SIZE>;

}  // namespace orvane
