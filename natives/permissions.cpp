// Permission reads and updates, and the set-id and sticky bits.
#include "permissions.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "Orvane_helper.h"
#include "Orvane_log.h"
#include "UnixOrvane.hpp"
#include "UnixOrvane_permshelper.h"
#include "errno_map.hpp"
#include "log_switch.hpp"
#include "mode_write.hpp"
#include "status_query.hpp"

namespace orvane {
namespace {

constexpr auto CHMOD_RULES = with_not_found({
    {EACCES, ORVANE_ACCESS_DENIED,
     "Could not access file for permissions change.  Permission denied."},
});
constexpr ErrnoMap CHMOD_MAP{CHMOD_RULES, ORVANE_IO_ERROR, UNKNOWN_ERROR_MESSAGE};

// A write by the /proc way that fails for want of /proc (or for anything
// else) is an input/output error with the errno.
constexpr ErrnoMap PROC_CHMOD_MAP{{}, ORVANE_IO_ERROR, UNKNOWN_ERROR_MESSAGE};

// The mode write: a link is left alone (its own mode means nothing);
// anything else gets mode cut to the bits chmod takes, written through the
// descriptor whose status was read.
void write_mode(JNIEnv *env, const HeldStatus &held, mode_t mode) noexcept {
    if (S_ISLNK(mode)) return;
    mode &= ALL_CHMOD_MASK;
    if (debug_log_on())
        Orvane_log("Setting file mode data for file: [%s] to: [0x%x]\n", held.path.data(), mode);
    const ModeWrite write = write_mode_of(held.file.get(), mode);
    if (write.rc == 0) return;
    (write.way == ModeWay::proc ? PROC_CHMOD_MAP : CHMOD_MAP).raise(env, errno);
}

// Hold the file, let change alter a copy of its mode, write the mode back.
template <class Change>
void update_mode(JNIEnv *env, jstring path, Change change) noexcept {
    HeldStatus held;
    if (!hold_status(env, path, held)) return;
    mode_t mode = held.status.st_mode;
    change(mode);
    write_mode(env, held, mode);
}

}  // namespace

jint read_triplet(JNIEnv *env, jstring path, const ClassBits &bits) noexcept {
    jint triplet = 0;
    StatusQuery query;
    if (!query_status(env, path, query)) return triplet;
    const mode_t mode = query.status.st_mode;
    if (has_flags(mode, bits.read)) triplet |= 4;
    if (has_flags(mode, bits.write)) triplet |= 2;
    if (has_flags(mode, bits.execute)) triplet |= 1;
    return triplet;
}

void update_class(JNIEnv *env, jstring path, void (*updater)(mode_t *, int),
                  jint triplet) noexcept {
    update_mode(env, path, [&](mode_t &mode) { updater(&mode, triplet); });
}

void update_classes(JNIEnv *env, jstring path, jint user, jint group, jint world) noexcept {
    update_mode(env, path, [&](mode_t &mode) {
        UnixOrvane_setUserPermissions(&mode, user);
        UnixOrvane_setGroupPermissions(&mode, group);
        UnixOrvane_setWorldPermissions(&mode, world);
    });
}

jint test_special_bit(JNIEnv *env, jstring path, mode_t bit) noexcept {
    jint result = 0;
    StatusQuery query;
    if (!query_status(env, path, query)) return result;
    if (has_flags(query.status.st_mode, bit)) result = 1;
    return result;
}

void set_special_bit(JNIEnv *env, jstring path, mode_t bit, jint on) noexcept {
    update_mode(env, path, [&](mode_t &mode) {
        if (on != 0)
            mode |= bit;
        else if (has_flags(mode, bit))
            mode ^= bit;
    });
}

}  // namespace orvane
