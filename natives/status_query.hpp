// The status query that opens the natives of the file attribute operations:
// take the Java path in, log it, lstat it (never following a final link) and
// raise a failure.
#pragma once

#include <jni.h>

#include "descriptor.hpp"
#include "errno_map.hpp"
#include "intake.hpp"
#include "kernel_stat.hpp"
#include "path_intake.hpp"

namespace orvane {

// What a failed lstat raises; readlink raises the same, with its own text for
// every other errno.
inline constexpr auto STATUS_RULES = with_not_found({
    {EACCES, ORVANE_ACCESS_DENIED, "Could not query file for information.  Permission denied."},
});

struct StatusQuery {
    FileStatus status;
    PathBuffer path;
};

// Takes the path in (a null path raises, a cut one raises the not-found
// exception) with the "STATing file" line, then lstats it. False when the
// native is to end (an exception, or the virtual machine's own error, is
// pending). codeset is the call's own, for a native that converts more text
// with it.
bool query_status(JNIEnv *env, jstring path, StatusQuery &query, const CodeSet &codeset) noexcept;
inline bool query_status(JNIEnv *env, jstring path, StatusQuery &query) noexcept {
    return query_status(env, path, query, locale_code_set());
}

// The lstat of a path already taken in whole; a failure raises by STATUS_RULES.
bool lstat_path(JNIEnv *env, StatusQuery &query) noexcept;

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

}  // namespace orvane
