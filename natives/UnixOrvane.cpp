// The native methods of com.tarn.io.file.UnixOrvane.
#include <jni.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "Orvane_constants.h"
#include "Orvane_helper.h"
#include "Orvane_log.h"
#include "UnixOrvane_filesys.h"
#include "UnixOrvane_permshelper.h"
#include "errno_map.hpp"
#include "log_scope.hpp"
#include "log_switch.hpp"
#include "mode_classes.hpp"
#include "mode_write.hpp"
#include "mutf8.hpp"
#include "ownership.hpp"
#include "retry.hpp"
#include "status_query.hpp"
#include "strutil_internal.hpp"
#include "symlinks.hpp"

namespace {

using orvane::ClassBits;
using orvane::LogScope;
using orvane::StatusQuery;

// Every mode bit that chmod accepts: set-id, sticky and the nine permissions.
constexpr mode_t ALL_CHMOD_MASK = 07777;

// ---- Permission reads ----------------------------------------------------

jint read_triplet(JNIEnv *env, jstring path, const ClassBits &bits, const char *name) noexcept {
    LogScope scope(name);
    jint triplet = 0;
    StatusQuery query;
    if (!orvane::query_status(env, path, query)) return triplet;
    const mode_t mode = query.status.st_mode;
    if (orvane::has_flags(mode, bits.read)) triplet |= 4;
    if (orvane::has_flags(mode, bits.write)) triplet |= 2;
    if (orvane::has_flags(mode, bits.execute)) triplet |= 1;
    return triplet;
}

// ---- Permission updates, set-id and sticky bits, ownership, links --------

constexpr orvane::ErrnoRule CHMOD_RULES[] = {
    {EACCES, ORVANE_ACCESS_DENIED,
     "Could not access file for permissions change.  Permission denied."},
    {ENOENT, ORVANE_FILE_NOT_FOUND, orvane::FILE_NOT_FOUND_MESSAGE},
    {ENOTDIR, ORVANE_FILE_NOT_FOUND, orvane::FILE_NOT_FOUND_MESSAGE},
    {ENAMETOOLONG, ORVANE_FILE_NOT_FOUND, orvane::FILE_NOT_FOUND_MESSAGE},
};
constexpr orvane::ErrnoMap CHMOD_MAP{CHMOD_RULES, ORVANE_IO_ERROR,
                                     orvane::UNKNOWN_ERROR_MESSAGE};

// A write by the /proc way that fails for want of /proc (or for anything
// else) is an input/output error with the errno.
constexpr orvane::ErrnoMap PROC_CHMOD_MAP{{}, ORVANE_IO_ERROR, orvane::UNKNOWN_ERROR_MESSAGE};

// The mode write: a link is left alone (its own mode means nothing);
// anything else gets mode cut to the bits chmod takes, written through the
// descriptor whose status was read.
void write_mode(JNIEnv *env, const orvane::HeldStatus &held, mode_t mode) noexcept {
    if (Orvane_isFlagSet(mode, S_IFLNK)) return;
    mode &= ALL_CHMOD_MASK;
    Orvane_log("Setting file mode data for file: [%s] to: [0x%x]\n", held.path.data(), mode);
    const orvane::ModeWrite write = orvane::write_mode_of(held.file.get(), mode);
    if (write.rc == 0) return;
    (write.way == orvane::ModeWay::proc ? PROC_CHMOD_MAP : CHMOD_MAP).raise(env, errno);
}

// Hold the file, let change alter a copy of its mode, write the mode back.
template <class Change>
void update_mode(JNIEnv *env, jstring path, const char *name, Change change) noexcept {
    LogScope scope(name);
    orvane::HeldStatus held;
    if (!orvane::hold_status(env, path, held)) return;
    mode_t mode = held.status.st_mode;
    change(mode);
    write_mode(env, held, mode);
}

void update_class(JNIEnv *env, jstring path, void (*updater)(mode_t *, int), jint triplet,
                  const char *name) noexcept {
    update_mode(env, path, name, [&](mode_t &mode) { updater(&mode, triplet); });
}

jint test_special_bit(JNIEnv *env, jstring path, mode_t bit, const char *name) noexcept {
    LogScope scope(name);
    jint result = 0;
    StatusQuery query;
    if (!orvane::query_status(env, path, query)) return result;
    if (orvane::has_flags(query.status.st_mode, bit)) result = 1;
    return result;
}

void set_special_bit(JNIEnv *env, jstring path, mode_t bit, jint on, const char *name) noexcept {
    update_mode(env, path, name, [&](mode_t &mode) {
        if (on != 0)
            mode |= bit;
        else if (Orvane_isFlagSet(mode, bit))
            mode ^= bit;
    });
}

// ---- File-system queries -------------------------------------------------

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
    Orvane_log("Processing [%d] native strings for return to Java.\n", count);
    std::array<char, 256> class_name;
    std::strncpy(class_name.data(), "java/lang/String", class_name.size());
    class_name.back() = '\0';
    const jclass string_class = env->FindClass(class_name.data());
    if (string_class == nullptr) return nullptr;
    const jstring empty = orvane::new_java_string(env, "");
    if (empty == nullptr) return nullptr;
    const jobjectArray result = env->NewObjectArray(count, string_class, empty);
    if (result == nullptr) return nullptr;

    const orvane::CodeSet codeset = orvane::locale_code_set();
    std::array<char, orvane::utf8_capacity(ORVANE_PATH_BUFFER_SIZE - 1)> converted;
    for (jsize i = 0; i < count; ++i) {
        const jstring dir = orvane::new_java_string(
            env, orvane::to_utf8_or_raw(list[i], ORVANE_PATH_BUFFER_SIZE, converted.data(), codeset));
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

jobjectArray mounted_file_systems(JNIEnv *env) noexcept {
    LogScope scope("Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems");
    const MountList list;
    if (list.status() != 0) {
        Orvane_ThrowException(env, ORVANE_IO_ERROR, MOUNT_LIST_FAILED_MESSAGE, 0);
        return nullptr;
    }
    const jsize count = list.count();
    if (count == 0) return nullptr;
    return java_mount_directories(env, list, count);
}

constexpr const char *SPACE_NOT_FOUND_MESSAGE =
    "The path does not exist on the system or the path was too long.";

struct SpaceStatusRule {
    int status;
    int kind;
    const char *message;
};

// Tested in this order; every other status raises the last row's text.
constexpr SpaceStatusRule SPACE_STATUS_RULES[] = {
    {ORVANE_OUT_OF_MEMORY, ORVANE_IO_ERROR,
     "The system could not allocate enough memory to perform the lookup operation.  IO error."},
    {ORVANE_ACCESS_DENIED, ORVANE_ACCESS_DENIED,
     "Could not access denoted path for space determination.  Permission denied."},
    {ORVANE_FILE_NOT_FOUND, ORVANE_FILE_NOT_FOUND, SPACE_NOT_FOUND_MESSAGE},
};
constexpr SpaceStatusRule SPACE_OTHER_STATUS{
    0, ORVANE_IO_ERROR,
    "An unexpected OS error occurred while performing the operation.  Please refer to the "
    "system errno table for specifics."};

void raise_space_status(JNIEnv *env, int status, int errnum) noexcept {
    const SpaceStatusRule *rule = &SPACE_OTHER_STATUS;
    for (const SpaceStatusRule &row : SPACE_STATUS_RULES) {
        if (row.status == status) {
            rule = &row;
            break;
        }
    }
    Orvane_ThrowException(env, rule->kind, rule->message, errnum);
}

struct SpaceNative {
    const char *name;
    const char *query_line;
    int64_t (*query)(const char *path, int *status, int *errnum) noexcept;
};

constexpr SpaceNative FREE_SPACE{
    "Java_com_tarn_io_file_UnixOrvane_getFreeSpace",
    "Free disk space query being made using base file path: [%s]\n", UnixOrvane_getFreeSpace};
constexpr SpaceNative FILE_SYSTEM_SIZE{
    "Java_com_tarn_io_file_UnixOrvane_getFileSystemSize",
    "Total disk space query being made using base file path: [%s]\n",
    UnixOrvane_getFileSystemSize};

jlong query_space(JNIEnv *env, jstring path, const SpaceNative &native) noexcept {
    LogScope scope(native.name);
    if (path == nullptr) return 0;
    orvane::PathBuffer buffer;
    const orvane::Intake intake =
        orvane::intake_text(env, path, buffer.data(), buffer.size(), orvane::locale_code_set());
    if (intake == orvane::Intake::jni_failed) return 0;
    if (orvane::debug_log_on()) Orvane_log(native.query_line, buffer.data());
    // A cut path could name another file system.
    if (intake == orvane::Intake::cut) {
        orvane::raise_path_too_long(env, SPACE_NOT_FOUND_MESSAGE);
        return 0;
    }
    int status = 0;
    int errnum = 0;
    const int64_t bytes = native.query(buffer.data(), &status, &errnum);
    if (status != 0) {
        raise_space_status(env, status, errnum);
        return 0;
    }
    return bytes;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_getUserPermissions(JNIEnv *env, jclass,
                                                                           jstring path) noexcept {
    return read_triplet(env, path, orvane::USER_BITS,
                        "Java_com_tarn_io_file_UnixOrvane_getUserPermissions");
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_getGroupPermissions(JNIEnv *env, jclass,
                                                                            jstring path) noexcept {
    return read_triplet(env, path, orvane::GROUP_BITS,
                        "Java_com_tarn_io_file_UnixOrvane_getGroupPermissions");
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_getWorldPermissions(JNIEnv *env, jclass,
                                                                            jstring path) noexcept {
    return read_triplet(env, path, orvane::WORLD_BITS,
                        "Java_com_tarn_io_file_UnixOrvane_getWorldPermissions");
}

// ---- Natives: permission updates, set-id and sticky bits, ownership, links

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setUserPermissions(JNIEnv *env, jclass,
                                                                           jstring path,
                                                                           jint triplet) noexcept {
    update_class(env, path, UnixOrvane_setUserPermissions, triplet,
                 "Java_com_tarn_io_file_UnixOrvane_setUserPermissions");
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setGroupPermissions(JNIEnv *env, jclass,
                                                                            jstring path,
                                                                            jint triplet) noexcept {
    update_class(env, path, UnixOrvane_setGroupPermissions, triplet,
                 "Java_com_tarn_io_file_UnixOrvane_setGroupPermissions");
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setWorldPermissions(JNIEnv *env, jclass,
                                                                            jstring path,
                                                                            jint triplet) noexcept {
    update_class(env, path, UnixOrvane_setWorldPermissions, triplet,
                 "Java_com_tarn_io_file_UnixOrvane_setWorldPermissions");
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setPermissions(JNIEnv *env, jclass,
                                                                       jstring path, jint user,
                                                                       jint group,
                                                                       jint world) noexcept {
    update_mode(env, path, "Java_com_tarn_io_file_UnixOrvane_setPermissions", [&](mode_t &mode) {
        UnixOrvane_setUserPermissions(&mode, user);
        UnixOrvane_setGroupPermissions(&mode, group);
        UnixOrvane_setWorldPermissions(&mode, world);
    });
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_isSetUIDBit(JNIEnv *env, jclass,
                                                                    jstring path) noexcept {
    return test_special_bit(env, path, S_ISUID, "Java_com_tarn_io_file_UnixOrvane_isSetUIDBit");
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_isSetGIDBit(JNIEnv *env, jclass,
                                                                    jstring path) noexcept {
    return test_special_bit(env, path, S_ISGID, "Java_com_tarn_io_file_UnixOrvane_isSetGIDBit");
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_isSetStickyBit(JNIEnv *env, jclass,
                                                                       jstring path) noexcept {
    return test_special_bit(env, path, S_ISVTX,
                            "Java_com_tarn_io_file_UnixOrvane_isSetStickyBit");
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setUIDBit(JNIEnv *env, jclass,
                                                                  jstring path, jint on) noexcept {
    set_special_bit(env, path, S_ISUID, on, "Java_com_tarn_io_file_UnixOrvane_setUIDBit");
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setGIDBit(JNIEnv *env, jclass,
                                                                  jstring path, jint on) noexcept {
    set_special_bit(env, path, S_ISGID, on, "Java_com_tarn_io_file_UnixOrvane_setGIDBit");
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setStickyBit(JNIEnv *env, jclass,
                                                                     jstring path,
                                                                     jint on) noexcept {
    set_special_bit(env, path, S_ISVTX, on, "Java_com_tarn_io_file_UnixOrvane_setStickyBit");
}

JNIEXPORT jstring JNICALL Java_com_tarn_io_file_UnixOrvane_getFileOwner(JNIEnv *env, jclass,
                                                                        jstring path) noexcept {
    return orvane::read_owner(env, path, orvane::Owner::user,
                              "Java_com_tarn_io_file_UnixOrvane_getFileOwner");
}

JNIEXPORT jstring JNICALL Java_com_tarn_io_file_UnixOrvane_getFileGroup(JNIEnv *env, jclass,
                                                                        jstring path) noexcept {
    return orvane::read_owner(env, path, orvane::Owner::group,
                              "Java_com_tarn_io_file_UnixOrvane_getFileGroup");
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setFileOwner(JNIEnv *env, jclass,
                                                                     jstring path,
                                                                     jstring user) noexcept {
    orvane::change_owner(env, path, user, orvane::Owner::user,
                         "Java_com_tarn_io_file_UnixOrvane_setFileOwner");
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_setFileGroup(JNIEnv *env, jclass,
                                                                     jstring path,
                                                                     jstring group) noexcept {
    orvane::change_owner(env, path, group, orvane::Owner::group,
                         "Java_com_tarn_io_file_UnixOrvane_setFileGroup");
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_UnixOrvane_isSymLink(JNIEnv *env, jclass,
                                                                  jstring path) noexcept {
    return orvane::is_symlink(env, path, "Java_com_tarn_io_file_UnixOrvane_isSymLink");
}

JNIEXPORT jstring JNICALL Java_com_tarn_io_file_UnixOrvane_getSymLinkValue(JNIEnv *env, jclass,
                                                                           jstring path) noexcept {
    return orvane::read_symlink(env, path, "Java_com_tarn_io_file_UnixOrvane_getSymLinkValue");
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_createSymLink(JNIEnv *env, jclass,
                                                                      jstring link,
                                                                      jstring target) noexcept {
    orvane::create_symlink(env, link, target, "Java_com_tarn_io_file_UnixOrvane_createSymLink");
}

JNIEXPORT void JNICALL Java_com_tarn_io_file_UnixOrvane_symlinkDelete(JNIEnv *env, jclass,
                                                                      jstring path) noexcept {
    orvane::delete_symlink(env, path, "Java_com_tarn_io_file_UnixOrvane_symlinkDelete");
}

// ---- Natives: file-system queries

JNIEXPORT jobjectArray JNICALL
Java_com_tarn_io_file_UnixOrvane_getMountedFileSystems(JNIEnv *env, jclass) noexcept {
    return mounted_file_systems(env);
}

JNIEXPORT jlong JNICALL Java_com_tarn_io_file_UnixOrvane_getFreeSpace(JNIEnv *env, jclass,
                                                                     jstring path) noexcept {
    return query_space(env, path, FREE_SPACE);
}

JNIEXPORT jlong JNICALL Java_com_tarn_io_file_UnixOrvane_getFileSystemSize(JNIEnv *env, jclass,
                                                                          jstring path) noexcept {
    return query_space(env, path, FILE_SYSTEM_SIZE);
}

}  // extern "C"
