// The status query shared by the file attribute natives.
#include "status_query.hpp"

#include <cerrno>

#include "Orvane_log.h"
#include "errno_map.hpp"
#include "log_switch.hpp"
#include "retry.hpp"

namespace orvane {
namespace {

constexpr ErrnoMap STATUS_MAP{STATUS_RULES, ORVANE_IO_ERROR, UNKNOWN_ERROR_MESSAGE};

}  // namespace

void raise_path_too_long(JNIEnv *env, const char *not_found_message) noexcept {
    Orvane_ThrowException(env, ORVANE_FILE_NOT_FOUND, not_found_message, PATH_TOO_LONG);
}

bool lstat_path(JNIEnv *env, StatusQuery &query, Intake intake) noexcept {
    if (intake == Intake::jni_failed) return false;
    if (intake == Intake::cut) {
        raise_path_too_long(env, FILE_NOT_FOUND_MESSAGE);
        return false;
    }
    if (retry_eintr([&] { return lstat64(query.path.data(), &query.status); }) == 0) return true;
    STATUS_MAP.raise(env, errno);
    return false;
}

bool query_status(JNIEnv *env, jstring path, StatusQuery &query, const CodeSet &codeset) noexcept {
    // The record is read only once lstat has filled it.
    if (path == nullptr) {
        Orvane_ThrowException(env, ORVANE_IO_ERROR, NULL_PATH_MESSAGE, 0);
        return false;
    }
    const Intake intake = intake_text(env, path, query.path.data(), query.path.size(), codeset);
    if (intake == Intake::jni_failed) return false;
    if (debug_log_on()) Orvane_log("STATing file: [%s]\n", query.path.data());
    return lstat_path(env, query, intake);
}

}  // namespace orvane
