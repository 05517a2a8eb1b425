// The file-system queries: the mount table's directories as a String[], and
// the space natives over the statfs queries.
#include "file_systems.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "Orvane_constants.h"
#include "Orvane_helper.h"
#include "Orvane_log.h"
#include "UnixOrvane_filesys.h"
#include "errno_map.hpp"
#include "log_switch.hpp"
#include "mutf8.hpp"
#include "path_intake.hpp"
#include "space_errors.hpp"
#include "strutil_internal.hpp"

namespace orvane {
namespace {

constexpr const char *MOUNT_LIST_FAILED_MESSAGE =
    "There was a problem with querying the OS for mount entries.  A list could not be "
    "determined.  IO error.";

// The mount list of the table, released on every path.
class MountList {
public:
    MountList() noexcept : list_(UnixOrvane_getMountList(&status_)) {}
    ~MountList() {
        if (list_ != nullptr) UnixOrvane_freeMountList(list_);
    }
    MountList(const MountList &) = delete;
    MountList &operator=(const MountList &) = delete;

    int status() const noexcept { return status_; }
    const char *operator[](jsize i) const noexcept { return list_[i]; }
    jsize count() const noexcept {
        jsize n = 0;
        if (list_ != nullptr)
            while (list_[n] != nullptr) ++n;
        return n;
    }

private:
    int status_ = 0;
    char **list_;
};

// A String[] of the list's count directories, every element first the empty
// string. Null with the virtual machine's error pending when it cannot make a
// class, string or array; nothing is then stored.
jobjectArray java_mount_directories(JNIEnv *env, const MountList &list, jsize count) noexcept {
    if (debug_log_on()) Orvane_log("Processing [%d] native strings for return to Java.\n", count);
    std::array<char, 256> class_name;
    std::strncpy(class_name.data(), "java/lang/String", class_name.size());
    class_name.back() = '\0';
    const jclass string_class = env->FindClass(class_name.data());
    if (string_class == nullptr) return nullptr;
    const jstring empty = new_java_string(env, "");
    if (empty == nullptr) return nullptr;
    const jobjectArray result = env->NewObjectArray(count, string_class, empty);
    if (result == nullptr) return nullptr;

    const CodeSet codeset = locale_code_set();
    std::array<char, utf8_capacity(ORVANE_PATH_BUFFER_SIZE - 1)> converted;
    for (jsize i = 0; i < count; ++i) {
        const jstring dir = new_java_string(
            env, to_utf8_or_raw(list[i], ORVANE_PATH_BUFFER_SIZE, converted.data(), codeset));
        if (dir == nullptr) {
            env->DeleteLocalRef(result);
            return nullptr;
        }
        env->SetObjectArrayElement(result, i, dir);
        // A table may hold more entries than the local references a native is promised.
        env->DeleteLocalRef(dir);
    }
    return result;
}

constexpr ErrnoMap SPACE_MAP{SPACE_ERRNO_RULES, SPACE_OTHER_KIND, SPACE_OTHER_MESSAGE};

// The debug line names the path before the query, and a cut path, which could
// name another file system, raises the not-found exception.
struct SpaceNative {
    IntakeRule intake;
    int64_t (*query)(const char *path, int *status, int *errnum) noexcept;
};

constexpr SpaceNative FREE_SPACE{
    {nullptr, "Free disk space query being made using base file path: [%s]\n",
     SPACE_NOT_FOUND_MESSAGE},
    UnixOrvane_getFreeSpace};
constexpr SpaceNative FILE_SYSTEM_SIZE{
    {nullptr, "Total disk space query being made using base file path: [%s]\n",
     SPACE_NOT_FOUND_MESSAGE},
    UnixOrvane_getFileSystemSize};

// A null path ends the native without an exception, as it always has.
jlong query_space(JNIEnv *env, jstring path, const SpaceNative &native) noexcept {
    PathBuffer buffer;
    TextIn in{path, buffer};
    if (!take_in(env, native.intake, locale_code_set(), in)) return 0;
    int status = 0;
    int errnum = 0;
    const int64_t bytes = native.query(buffer.data(), &status, &errnum);
    if (status != 0) {
        SPACE_MAP.raise(env, errnum);
        return 0;
    }
    return bytes;
}

}  // namespace

jobjectArray mounted_file_systems(JNIEnv *env) noexcept {
    const MountList list;
    if (list.status() != 0) {
        Orvane_ThrowException(env, ORVANE_IO_ERROR, MOUNT_LIST_FAILED_MESSAGE, 0);
        return nullptr;
    }
    const jsize count = list.count();
    if (count == 0) return nullptr;
    return java_mount_directories(env, list, count);
}

jlong free_space(JNIEnv *env, jstring path) noexcept { return query_space(env, path, FREE_SPACE); }

jlong file_system_size(JNIEnv *env, jstring path) noexcept {
    return query_space(env, path, FILE_SYSTEM_SIZE);
}

}  // namespace orvane
