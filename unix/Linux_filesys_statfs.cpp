// Free and total space of a file system, from the one statfs of the library.
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "Orvane_exceptions.h"
#include "Orvane_log.h"
#include "UnixOrvane_filesys.h"
#include "log_scope.hpp"
#include "log_switch.hpp"
#include "retry.hpp"
#include "space.hpp"
#include "space_errors.hpp"

namespace {

void clear(int *status, int *errnum) noexcept {
    if (status != nullptr) *status = 0;
    if (errnum != nullptr) *errnum = 0;
}

// The statistics of the file system holding path, or false with status and
// error number reported. Status and error number start at 0, and a null path
// is no failure: it is false with both left at 0.
bool query(const char *path, orvane::FileSystemSpace &space, int *status, int *errnum) noexcept {
    clear(status, errnum);
    if (path == nullptr) return false;
    if (const int err = orvane::file_system_space(path, space)) {
        if (status != nullptr) *status = orvane::space_status(err);
        if (errnum != nullptr) *errnum = err;
        return false;
    }
    if (orvane::debug_log_on())
        Orvane_log(
            "For filesystem containing [%s], f_bfree: [%llu], f_bavail: [%llu], f_bsize: "
            "[%lld], f_blocks: [%llu]\n",
            path, static_cast<unsigned long long>(space.free),
            static_cast<unsigned long long>(space.available),
            static_cast<long long>(space.block_size),
            static_cast<unsigned long long>(space.blocks));
    return true;
}

}  // namespace

namespace orvane {

int file_system_space(const char *path, FileSystemSpace &space) noexcept {
    struct statfs64 record;
    // statfs fills the whole record; nothing reads it after a failure.
    if (const int err = retry_errno([&] { return statfs64(path, &record); })) return err;
    space.unit =
        static_cast<std::uint64_t>(record.f_frsize != 0 ? record.f_frsize : record.f_bsize);
    space.block_size = static_cast<std::int64_t>(record.f_bsize);
    space.blocks = record.f_blocks;
    space.free = record.f_bfree;
    space.available = record.f_bavail;
    space.files = record.f_files;
    space.free_files = record.f_ffree;
    return 0;
}

}  // namespace orvane

extern "C" {

int64_t UnixOrvane_getFreeSpace(const char *path, int *status, int *errnum) noexcept {
    orvane::LogScope scope("UnixOrvane_getFreeSpace");
    orvane::FileSystemSpace space;
    if (!query(path, space, status, errnum)) return 0;

    std::uint64_t free_bytes = 0;
    if (geteuid() != 0) {
        if (orvane::debug_log_on())
            Orvane_log("Current process is running under standard user authority.\n");
        if (space.available != 0) free_bytes = space.bytes(space.available);
    } else {
        // The superuser may also use the blocks held back from everybody else.
        if (orvane::debug_log_on())
            Orvane_log("Current process is running under superuser authority.\n");
        if (space.free != 0) {
            free_bytes = space.bytes(space.free);
        } else if (space.available != 0) {
            free_bytes = space.bytes(space.available);
        }
    }
    return static_cast<int64_t>(free_bytes);
}

int64_t UnixOrvane_getFileSystemSize(const char *path, int *status, int *errnum) noexcept {
    orvane::LogScope scope("UnixOrvane_getFileSystemSize");
    orvane::FileSystemSpace space;
    if (!query(path, space, status, errnum)) return 0;
    return static_cast<int64_t>(space.bytes(space.blocks));
}

}  // extern "C"
