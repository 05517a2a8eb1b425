// The one test of mode bits, shared by the exported Orvane_isFlagSet, the
// Unix layer's class updaters and the natives.
#pragma once

#include <sys/types.h>

namespace orvane {

// True when every bit of flags is set in value.
constexpr bool has_flags(mode_t value, mode_t flags) noexcept { return (value & flags) == flags; }

}  // namespace orvane
