// Symbolic link natives: lstat for the test, then readlink, symlink and
// unlink straight on the path, through the Unix layer's calls.
#include "symlinks.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "Orvane_constants.h"
#include "Orvane_helper.h"
#include "errno_map.hpp"
#include "file_ops.hpp"
#include "intake.hpp"
#include "links.hpp"
#include "mutf8.hpp"
#include "path_intake.hpp"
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
    // interruption it is, an OrvaneIOException with errno 4. A text that
    // fills the buffer is cut by one byte and read as it is.
    PathBuffer text;
    const LinkText read = read_link_at(AT_FDCWD, link.data(), text, Interrupted::reported);
    if (read.err != 0 && !filled_buffer(read, text)) {
        READLINK_MAP.raise(env, read.err);
        return nullptr;
    }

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

    const int err = make_symlink(to.data(), from.data());
    // Whatever already stands at the link's path stays as it is.
    if (err == 0 || err == EEXIST) return;
    SYMLINK_MAP.raise(env, err);
}

void delete_symlink(JNIEnv *env, jstring path) noexcept {
    PathBuffer link;
    TextIn in{path, link};
    if (!take_in(env, DELETE_INTAKE, locale_code_set(), in)) return;

    if (const int err = remove_entry(link.data())) UNLINK_MAP.raise(env, err);
}

}  // namespace orvane
