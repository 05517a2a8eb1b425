// The one EINTR rule of the library: a call that returns -1 with errno EINTR
// is made again, without limit; any other outcome ends the loop.
#pragma once

#include <cerrno>

namespace orvane {

template <class Call>
auto retry_eintr(Call call) noexcept -> decltype(call()) {
    decltype(call()) rc;
    do {
        rc = call();
    } while (rc == -1 && errno == EINTR);
    return rc;
}

// The same for a call that returns 0 or -1: 0, or the errno it failed with
// (EIO where it left none, so that a failure never reads as success).
template <class Call>
int retry_errno(Call call) noexcept {
    if (retry_eintr(call) == 0) return 0;
    return errno != 0 ? errno : EIO;
}

}  // namespace orvane
