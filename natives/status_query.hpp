// The status query that opens the natives of the file attribute operations:
// take the Java path in, log it, lstat it (never following a final link) and
// raise a failure.
#pragma once

#include <jni.h>
#include <array>
#include <cerrno>

#include "Orvane_constants.h"
#include "descriptor.hpp"
#include "errno_map.hpp"
#include "intake.hpp"
#include "kernel_stat.hpp"

namespace orvane {

using PathBuffer = std::array<char, ORVANE_PATH_BUFFER_SIZE>;

inline constexpr const char *NULL_PATH_MESSAGE = "filename passed in was NULL.";
inline constexpr const char *FILE_NOT_FOUND_MESSAGE =
    "File does not exist on system or the file name was too long.";
inline constexpr const char *UNKNOWN_ERROR_MESSAGE = "Unknown system error occured.";
// What Linux answers for a path of 4096 bytes or more.
inline constexpr int PATH_TOO_LONG = ENAMETOOLONG;

// What a failed lstat raises; readlink raises the same, with its own text for
// every other errno.
inline constexpr ErrnoRule STATUS_RULES[] = {
    {EACCES, ORVANE_ACCESS_DENIED, "Could not query file for information.  Permission denied."},
    {ENOENT, ORVANE_FILE_NOT_FOUND, FILE_NOT_FOUND_MESSAGE},
    {ENOTDIR, ORVANE_FILE_NOT_FOUND, FILE_NOT_FOUND_MESSAGE},
    {ENAMETOOLONG, ORVANE_FILE_NOT_FOUND, FILE_NOT_FOUND_MESSAGE},
};

struct StatusQuery {
    FileStatus status;
    PathBuffer path;
};

// Raise a null path; take the path in; log "STATing file"; lstat. False when the native is to end (an exception, or
// the virtual machine's own error, is pending).
// codeset is the call's own, for a native that converts more text with it.
bool query_status(JNIEnv *env, jstring path, StatusQuery &query, const CodeSet &codeset) noexcept;
inline bool query_status(JNIEnv *env, jstring path, StatusQuery &query) noexcept {
    return query_status(env, path, query, locale_code_set());
}

// Steps 5 and 6 on a path already taken in: a cut path raises the not-found
// exception with ENAMETOOLONG and reaches no system call; otherwise lstat.
bool lstat_path(JNIEnv *env, StatusQuery &query, Intake intake) noexcept;

// The status of a file held open without following a final link, for the
// natives that change the file after reading it: the change goes through the
// descriptor, so it reaches the file whose status was read even when the path
// is made to name another one in between.
struct HeldStatus {
    FileStatus status;
    PathBuffer path;
    Descriptor file;  // opened with O_PATH | O_NOFOLLOW: a final link is held as itself
};

// As query_status, with the lstat made as an open of the path
// (O_PATH | O_NOFOLLOW | O_CLOEXEC) and an fstat of the descriptor. A failing
// open has the errno that lstat gives, and raises what lstat raises.
bool hold_status(JNIEnv *env, jstring path, HeldStatus &held) noexcept;

// Raises the not-found exception of a path the intake had to cut.
void raise_path_too_long(JNIEnv *env, const char *not_found_message) noexcept;

}  // namespace orvane
