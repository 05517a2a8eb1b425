// Symbolic link natives: lstat for the test, then readlink, symlink and
// unlink straight on the path.
#include "symlinks.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "Orvane_constants.h"
#include "Orvane_helper.h"
#include "Orvane_log.h"
#include "errno_map.hpp"
#include "intake.hpp"
#include "log_scope.hpp"
#include "log_switch.hpp"
#include "mode_classes.hpp"
#include "mutf8.hpp"
#include "retry.hpp"
#include "status_query.hpp"
#include "strutil_internal.hpp"

namespace orvane {

namespace {

constexpr ErrnoMap READLINK_MAP{STATUS_RULES, ORVANE_IO_ERROR, "System error occured."};

constexpr const char *CREATE_DENIED = "Could not create the link.  Permission denied.";
constexpr ErrnoRule SYMLINK_RULES[] = {
    {EACCES, ORVANE_ACCESS_DENIED, CREATE_DENIED},
    {EPERM, ORVANE_ACCESS_DENIED, CREATE_DENIED},
    {EROFS, ORVANE_ACCESS_DENIED, CREATE_DENIED},
    {ENOENT, ORVANE_FILE_NOT_FOUND, FILE_NOT_FOUND_MESSAGE},
    {ENOTDIR, ORVANE_FILE_NOT_FOUND, FILE_NOT_FOUND_MESSAGE},
    {ENAMETOOLONG, ORVANE_FILE_NOT_FOUND, FILE_NOT_FOUND_MESSAGE},
};
constexpr ErrnoMap SYMLINK_MAP{SYMLINK_RULES, ORVANE_IO_ERROR, UNKNOWN_ERROR_MESSAGE};

constexpr const char *LINK_NOT_FOUND_MESSAGE =
    "Symlink does not exist on system or the symlink name was too long.";
constexpr const char *REMOVE_DENIED = "Could not access symlink for removal.  Permission denied.";
constexpr ErrnoRule UNLINK_RULES[] = {
    {EACCES, ORVANE_ACCESS_DENIED, REMOVE_DENIED},
    {EBUSY, ORVANE_ACCESS_DENIED, REMOVE_DENIED},
    {ENOENT, ORVANE_FILE_NOT_FOUND, LINK_NOT_FOUND_MESSAGE},
    {ENOTDIR, ORVANE_FILE_NOT_FOUND, LINK_NOT_FOUND_MESSAGE},
    {ENAMETOOLONG, ORVANE_FILE_NOT_FOUND, LINK_NOT_FOUND_MESSAGE},
};
constexpr ErrnoMap UNLINK_MAP{UNLINK_RULES, ORVANE_IO_ERROR, UNKNOWN_ERROR_MESSAGE};

void raise_null(JNIEnv *env, const char *message) noexcept {
    Orvane_ThrowException(env, ORVANE_IO_ERROR, message, 0);
}

}  // namespace

jint is_symlink(JNIEnv *env, jstring path, const char *name) noexcept {
    LogScope scope(name);
    jint result = 0;
    StatusQuery query;
    if (!query_status(env, path, query)) return result;
    if (has_flags(query.status.st_mode, S_IFLNK)) result = 1;
    return result;
}

jstring read_symlink(JNIEnv *env, jstring path, const char *name) noexcept {
    LogScope scope(name);
    if (path == nullptr) {
        raise_null(env, NULL_PATH_MESSAGE);
        return nullptr;
    }
    const CodeSet codeset = locale_code_set();
    PathBuffer link;
    const Intake intake = intake_text(env, path, link.data(), link.size(), codeset);
    if (intake == Intake::jni_failed) return nullptr;
    if (debug_log_on()) Orvane_log("Reading symlink data from: [%s]\n", link.data());
    if (intake == Intake::cut) {
        raise_path_too_long(env, FILE_NOT_FOUND_MESSAGE);
        return nullptr;
    }

    PathBuffer text;
    const ssize_t count = readlink(link.data(), text.data(), text.size());
    text.back() = '\0';
    if (count == -1) {
        READLINK_MAP.raise(env, errno);
        return nullptr;
    }
    text[std::min<std::size_t>(static_cast<std::size_t>(count), text.size() - 1)] = '\0';

    std::array<char, utf8_capacity(ORVANE_PATH_BUFFER_SIZE - 1)> converted;
    return new_java_string(env, to_utf8_or_raw(text.data(), text.size(), converted.data(), codeset));
}

void create_symlink(JNIEnv *env, jstring link, jstring target, const char *name) noexcept {
    LogScope scope(name);
    if (link == nullptr || target == nullptr) {
        raise_null(env, "filename to link to, and/or from, passed in was NULL.");
        return;
    }
    const CodeSet codeset = locale_code_set();
    PathBuffer from;
    const Intake from_intake = intake_text(env, link, from.data(), from.size(), codeset);
    if (from_intake == Intake::jni_failed) return;
    PathBuffer to;
    const Intake to_intake = intake_text(env, target, to.data(), to.size(), codeset);
    if (to_intake == Intake::jni_failed) return;
    if (debug_log_on())
        Orvane_log("Creating symbolic link from: [%s] to 'real' file: [%s]\n", from.data(), to.data());
    if (from_intake == Intake::cut || to_intake == Intake::cut) {
        raise_path_too_long(env, FILE_NOT_FOUND_MESSAGE);
        return;
    }

    if (retry_eintr([&] { return symlink(to.data(), from.data()); }) == 0) return;
    const int err = errno;
    // Whatever already stands at the link's path stays as it is.
    if (err == EEXIST) return;
    SYMLINK_MAP.raise(env, err);
}

void delete_symlink(JNIEnv *env, jstring path, const char *name) noexcept {
    LogScope scope(name);
    if (path == nullptr) {
        raise_null(env, NULL_PATH_MESSAGE);
        return;
    }
    PathBuffer link;
    const Intake intake = intake_text(env, path, link.data(), link.size(), locale_code_set());
    if (intake == Intake::jni_failed) return;
    if (debug_log_on()) Orvane_log("Deleting symbolic link: [%s]\n", link.data());
    if (intake == Intake::cut) {
        raise_path_too_long(env, LINK_NOT_FOUND_MESSAGE);
        return;
    }

    if (retry_eintr([&] { return unlink(link.data()); }) == 0) return;
    UNLINK_MAP.raise(env, errno);
}

}  // namespace orvane
