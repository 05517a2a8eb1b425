#include "held_target.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "file_ops.hpp"
#include "mode_classes.hpp"
#include "mode_write.hpp"
#include "retry.hpp"

namespace orvane {

int hold_target(int dirfd, const char *name, Descriptor &file, FactsStatus &status) noexcept {
    if (const int err = hold_path(dirfd, name, true, file)) return err;
    return retry_errno([&] { return facts_status(file.get(), "", status, AT_EMPTY_PATH); });
}

int set_held_mode(int fd, mode_t mode) noexcept {
    return mode_errno(write_mode_of(fd, mode & ALL_MODE_BITS));
}

int set_held_owner(int fd, uid_t uid, gid_t gid) noexcept {
    return retry_errno([&] { return ::fchownat(fd, "", uid, gid, AT_EMPTY_PATH); });
}

}  // namespace orvane
