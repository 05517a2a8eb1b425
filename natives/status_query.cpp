// The status query shared by the file attribute natives.
#include "status_query.hpp"

#include <fcntl.h>

#include "file_ops.hpp"

namespace orvane {
namespace {

constexpr ErrnoMap STATUS_MAP{STATUS_RULES, ORVANE_IO_ERROR, UNKNOWN_ERROR_MESSAGE};

constexpr IntakeRule STATUS_INTAKE{NULL_PATH_MESSAGE, "STATing file: [%s]\n",
                                   FILE_NOT_FOUND_MESSAGE};

}  // namespace

bool lstat_path(JNIEnv *env, StatusQuery &query) noexcept {
    const int err = lstat_at(AT_FDCWD, query.path.data(), query.status);
    if (err == 0) return true;
    STATUS_MAP.raise(env, err);
    return false;
}

bool query_status(JNIEnv *env, jstring path, StatusQuery &query, const CodeSet &codeset) noexcept {
    // The record is read only once lstat has filled it.
    TextIn in{path, query.path};
    // The short circuit keeps lstat off a path the intake refused, so the error already pending is
    // the one Java sees.
    return take_in(env, STATUS_INTAKE, codeset, in) && lstat_path(env, query);
}

bool hold_status(JNIEnv *env, jstring path, HeldStatus &held) noexcept {
    TextIn in{path, held.path};
    if (!take_in(env, STATUS_INTAKE, locale_code_set(), in)) return false;
    const int err = hold_file(AT_FDCWD, held.path.data(), held.file, held.status);
    if (err == 0) return true;
    STATUS_MAP.raise(env, err);
    return false;
}

}  // namespace orvane
