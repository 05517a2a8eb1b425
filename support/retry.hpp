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

}  // namespace orvane
