// The status query shared by the file attribute natives.
#include "status_query.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Orvane_log.h"
#include "errno_map.hpp"
#include "log_switch.hpp"
#include "retry.hpp"

namespace orvane {
namespace {

constexpr ErrnoMap STATUS_MAP{STATUS_RULES, ORVANE_IO_ERROR, UNKNOWN_ERROR_MESSAGE};

// Raises a null path; takes the path in and logs it. Intake::jni_failed when
// the native is to end.
Intake take_path_in(JNIEnv *env, jstring path, PathBuffer &buffer,
                    const CodeSet &codeset) noexcept {
    if (path == nullptr) {
        Orvane_ThrowException(env, ORVANE_IO_ERROR, NULL_PATH_MESSAGE, 0);
        return Intake::jni_failed;
    }
    const Intake intake = intake_text(env, path, buffer.data(), buffer.size(), codeset);
    if (intake == Intake::jni_failed) return intake;
    if (debug_log_on()) Orvane_log("STATing file: [%s]\n", buffer.data());
    return intake;
}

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
    if (retry_eintr([&] { return link_status(query.path.data(), query.status); }) == 0) return true;
    STATUS_MAP.raise(env, errno);
    return false;
}

bool query_status(JNIEnv *env, jstring path, StatusQuery &query, const CodeSet &codeset) noexcept {
    // The record is read only once lstat has filled it.
    const Intake intake = take_path_in(env, path, query.path, codeset);
    if (intake == Intake::jni_failed) return false;
    return lstat_path(env, query, intake);
}

bool hold_status(JNIEnv *env, jstring path, HeldStatus &held) noexcept {
    const Intake intake = take_path_in(env, path, held.path, locale_code_set());
    if (intake == Intake::jni_failed) return false;
    if (intake == Intake::cut) {
        raise_path_too_long(env, FILE_NOT_FOUND_MESSAGE);
        return false;
    }
    held.file.reset(retry_eintr(
        [&] { return ::open(held.path.data(), O_PATH | O_NOFOLLOW | O_CLOEXEC); }));
    const auto read = [&] { return descriptor_status(held.file.get(), held.status); };
    if (held.file.valid() && retry_eintr(read) == 0) return true;
    STATUS_MAP.raise(env, errno);
    return false;
}

}  // namespace orvane
