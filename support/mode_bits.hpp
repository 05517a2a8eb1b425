// The one test of mode bits, shared by the exported Orvane_isFlagSet, the
// Unix layer's class updaters and the natives.
#pragma once

#include <sys/types.h>

namespace orvane {

// True when every bit of flags is set in value.
// For permission and special bits: a file type is a value of the S_IFMT field,
// not a set of bits, and is told by S_ISLNK and its kind.
constexpr bool has_flags(mode_t value, mode_t flags) noexcept { return (value & flags) == flags; }

}  // namespace orvane
