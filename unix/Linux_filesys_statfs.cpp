// Free and total space of a file system, from statfs.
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
#include "space_errors.hpp"

namespace {

void clear(int *status, int *errnum) noexcept {
    if (status != nullptr) *status = 0;
    if (errnum != nullptr) *errnum = 0;
}

// The statistics of the file system holding path, or false with status and
// error number reported. Status and error number start at 0, and a null path
// is no failure: it is false with both left at 0.
bool query(const char *path, struct statfs64 &record, int *status, int *errnum) noexcept {
    clear(status, errnum);
    if (path == nullptr) return false;
    // statfs fills the whole record; nothing reads it after a failure.
    if (orvane::retry_eintr([&] { return statfs64(path, &record); }) == 0) {
        if (orvane::debug_log_on())
            Orvane_log(
                "For filesystem containing [%s], f_bfree: [%llu], f_bavail: [%llu], f_bsize: "
                "[%lld], f_blocks: [%llu]\n",
                path, static_cast<unsigned long long>(record.f_bfree),
                static_cast<unsigned long long>(record.f_bavail),
                static_cast<long long>(record.f_bsize),
                static_cast<unsigned long long>(record.f_blocks));
        return true;
    }
    const int err = errno;
    if (status != nullptr) *status = orvane::space_status(err);
    if (errnum != nullptr) *errnum = err;
    return false;
}

// Linux counts blocks in fragments; f_bsize is only the preferred transfer size.
std::uint64_t block_unit(const struct statfs64 &record) noexcept {
    return static_cast<std::uint64_t>(record.f_frsize != 0 ? record.f_frsize : record.f_bsize);
}

std::uint64_t bytes(const struct statfs64 &record, std::uint64_t blocks) noexcept {
    return block_unit(record) * blocks;
}

}  // namespace

extern "C" {

int64_t UnixOrvane_getFreeSpace(const char *path, int *status, int *errnum) noexcept {
    orvane::LogScope scope("UnixOrvane_getFreeSpace");
    struct statfs64 record;
    if (!query(path, record, status, errnum)) return 0;

    std::uint64_t free_bytes = 0;
    if (geteuid() != 0) {
        if (orvane::debug_log_on())
            Orvane_log("Current process is running under standard user authority.\n");
        if (record.f_bavail != 0) free_bytes = bytes(record, record.f_bavail);
    } else {
        // The superuser may also use the blocks held back from everybody else.
        if (orvane::debug_log_on())
            Orvane_log("Current process is running under superuser authority.\n");
        if (record.f_bfree != 0) {
            free_bytes = bytes(record, record.f_bfree);
        } else if (record.f_bavail != 0) {
            free_bytes = bytes(record, record.f_bavail);
        }
    }
    return static_cast<int64_t>(free_bytes);
}

int64_t UnixOrvane_getFileSystemSize(const char *path, int *status, int *errnum) noexcept {
    orvane::LogScope scope("UnixOrvane_getFileSystemSize");
    struct statfs64 record;
    if (!query(path, record, status, errnum)) return 0;
    return static_cast<int64_t>(bytes(record, record.f_blocks));
}

}  // extern "C"
