// Shared pieces of the file attribute tests: the natives under test, their
// own messages, and fixture helpers.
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

// The natives' own texts (the status query's are with the exception kinds).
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
