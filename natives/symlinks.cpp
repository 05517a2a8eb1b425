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
#include "errno_map.hpp"
#include "intake.hpp"
#include "mutf8.hpp"
#include "path_intake.hpp"
#include "retry.hpp"
#include "status_query.hpp"
#include "strutil_internal.hpp"

namespace orvane {

namespace {

constexpr ErrnoMap READLINK_MAP{STATUS_RULES, ORVANE_IO_ERROR, "System error occured."};

constexpr const char *CREATE_DENIED = "Could not create the link.  Permission denied.";
constexpr auto SYMLINK_RULES = change_rules(CREATE_DENIED);
constexpr ErrnoMap SYMLINK_MAP{SYMLINK_RULES, ORVANE_IO_ERROR, UNKNOWN_ERROR_MESSAGE};

constexpr const char *LINK_NOT_FOUND_MESSAGE =
    "Symlink does not exist on system or the symlink name was too long.";
constexpr const char *REMOVE_DENIED = "Could not access symlink for removal.  Permission denied.";
constexpr auto UNLINK_RULES = with_not_found(
    {
        {EACCES, ORVANE_ACCESS_DENIED, REMOVE_DENIED},
        {EBUSY, ORVANE_ACCESS_DENIED, REMOVE_DENIED},
    },
    LINK_NOT_FOUND_MESSAGE);
constexpr ErrnoMap UNLINK_MAP{UNLINK_RULES, ORVANE_IO_ERROR, UNKNOWN_ERROR_MESSAGE};

constexpr IntakeRule READ_INTAKE{NULL_PATH_MESSAGE, "Reading symlink data from: [%s]\n",
                                 FILE_NOT_FOUND_MESSAGE};
constexpr IntakeRule CREATE_INTAKE{"filename to link to, and/or from, passed in was NULL.",
                                   "Creating symbolic link from: [%s] to 'real' file: [%s]\n",
                                   FILE_NOT_FOUND_MESSAGE};
constexpr IntakeRule DELETE_INTAKE{NULL_PATH_MESSAGE, "Deleting symbolic link: [%s]\n",
                                   LINK_NOT_FOUND_MESSAGE};

}  // namespace

jint is_symlink(JNIEnv *env, jstring path) noexcept {
    jint result = 0;
    StatusQuery query;
    if (!query_status(env, path, query)) return result;
    if (S_ISLNK(query.status.st_mode)) result = 1;
    return result;
}

jstring read_symlink(JNIEnv *env, jstring path) noexcept {
    const CodeSet codeset = locale_code_set();
    PathBuffer link;
    TextIn in{path, link};
    if (!take_in(env, READ_INTAKE, codeset, in)) return nullptr;

    // The one call made once, not again on EINTR: an interrupted read of the
    // link (which only a file system that sleeps interruptibly, such as a
    // network or user-space one, gives) reaches the caller as the
    // interruption it is, an OrvaneIOException with errno 4.
    PathBuffer text;
    const ssize_t count = readlink(link.data(), text.data(), text.size());
    text.back() = '\0';
    if (count == -1) {
        READLINK_MAP.raise(env, errno);
        return nullptr;
    }
    // readlink writes no terminating zero; a text of the whole buffer is cut by one byte.
    text[std::min<std::size_t>(static_cast<std::size_t>(count), text.size() - 1)] = '\0';

    std::array<char, utf8_capacity(ORVANE_PATH_BUFFER_SIZE - 1)> converted;
    return new_java_string(env,
                           to_utf8_or_raw(text.data(), text.size(), converted.data(), codeset));
}

void create_symlink(JNIEnv *env, jstring link, jstring target) noexcept {
    PathBuffer from;
    PathBuffer to;
    TextIn from_in{link, from};
    TextIn to_in{target, to};
    if (!take_in(env, CREATE_INTAKE, locale_code_set(), from_in, to_in)) return;

    if (retry_eintr([&] { return symlink(to.data(), from.data()); }) == 0) return;
    const int err = errno;
    // Whatever already stands at the link's path stays as it is.
    if (err == EEXIST) return;
    SYMLINK_MAP.raise(env, err);
}

void delete_symlink(JNIEnv *env, jstring path) noexcept {
    PathBuffer link;
    TextIn in{path, link};
    if (!take_in(env, DELETE_INTAKE, locale_code_set(), in)) return;

    if (retry_eintr([&] { return unlink(link.data()); }) == 0) return;
    UNLINK_MAP.raise(env, errno);
}

}  // namespace orvane
