// The symbolic name of an errno value, as the C library's headers spell it.
#pragma once

namespace orvane {

// "ENOENT" for ENOENT; null for a number the C library names no constant for.
const char *errno_name(int errnum) noexcept;

}  // namespace orvane
