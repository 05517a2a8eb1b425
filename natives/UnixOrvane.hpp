// What the natives' entry points share with the units that do their work.
#pragma once

#include <sys/types.h>

#include "mode_classes.hpp"

namespace orvane {

// Every mode bit that chmod accepts: set-id, sticky and the nine permissions.
inline constexpr mode_t ALL_CHMOD_MASK = ALL_MODE_BITS;

}  // namespace orvane
