// What the natives' entry points share with the units that do their work.
#pragma once

#include <sys/types.h>

namespace orvane {

// Every mode bit that chmod accepts: set-id, sticky and the nine permissions.
inline constexpr mode_t ALL_CHMOD_MASK = 07777;

}  // namespace orvane
