// Shared pieces of the file attribute tests: the natives under test, the
// exception kinds as Java sees them, and fixture helpers.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com_tarn_io_file_UnixOrvane.h"
#include "orvane_test.hpp"


namespace attributes_test {

// An exception kind as Java receives it.
struct Kind {
    const char *java_class;
    const char *default_text;
};

inline constexpr Kind ACCESS_DENIED{
    "com.tarn.io.file.exception.AccessDeniedException",
    "The current user does not have sufficient authority to perform the requested operation."};
inline constexpr Kind FILE_NOT_FOUND{
    "com.tarn.io.file.exception.FileNotFoundException",
    "The file referenced by this object does not appear to reside on disk."};
inline constexpr Kind IO_ERROR{
    "com.tarn.io.file.exception.OrvaneIOException",
    "An unknown File IO error has occurred.  Please consult up the ERRNO value for your OS."};
inline constexpr Kind INVALID_USER{"com.tarn.io.file.exception.InvalidUserException",
                                   "A file was attempted to be assigned to an invalid user."};
inline constexpr Kind INVALID_GROUP{"com.tarn.io.file.exception.InvalidGroupException",
                                    "A file was attempted to be assigned to an invalid group."};

// The natives' own texts.
inline constexpr const char *NULL_PATH = "filename passed in was NULL.";
inline constexpr const char *NOT_FOUND =
    "File does not exist on system or the file name was too long.";
inline constexpr const char *LINK_NOT_FOUND =
    "Symlink does not exist on system or the symlink name was too long.";
inline constexpr const char *QUERY_DENIED =
    "Could not query file for information.  Permission denied.";
inline constexpr const char *UNKNOWN_ERROR = "Unknown system error occured.";
inline constexpr const char *CHOWN_DENIED =
    "Could not change ownership of file.  Permission denied.";
inline constexpr const char *CREATE_DENIED = "Could not create the link.  Permission denied.";
inline constexpr const char *REMOVE_DENIED =
    "Could not access symlink for removal.  Permission denied.";
inline constexpr const char *NO_SUCH_USER =
    "The username passed down does not appear to exist on the system.  Cannot re-assign.";
inline constexpr const char *BAD_UID =
    "Problems retrieving UID information.  The string was an invalid UID, and it couldn't be "
    "mapped to a username either.";
inline constexpr const char *BAD_GID =
    "Problems retrieving GID information.  The string was an invalid GID, and it couldn't be "
    "mapped to a groupname, either.";

// Takes the pending exception and checks its class and composed message.
void expect_raised(const Kind &kind, std::string_view message, int errnum);
// Fails when an exception is pending (and clears it).
void expect_no_exception();

// One native called with a path (its other arguments fixed), its result
// folded into a long: the int, 1 for a non-null string, 0 for none.
struct PathNative {
    std::string name;
    std::function<long(jstring)> call;
    // The text it raises with for a path that names nothing.
    const char *not_found;
};

// Every native of the file attribute operations that takes a path; the
// link creation takes it as the new link's path.
std::vector<PathNative> path_natives();

// Calls the native with a Java string of path.
long call_with(const PathNative &native, const std::string &path);

// Fixture helpers.
std::string read_link(const std::string &path);  // raw bytes of a link's text
struct stat lstat_of(const std::string &path);
void make_link(const std::string &target, const std::string &link);
void own(const std::string &path, uid_t uid, gid_t gid);  // lchown, asserted
bool exists(const std::string &path);
// Java string's UTF-16 units.
std::u16string units_of(jstring s);

}  // namespace attributes_test
