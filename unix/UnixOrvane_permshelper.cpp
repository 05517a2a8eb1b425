// Class updaters of the permission bits.
#include "UnixOrvane_permshelper.h"

#include "Orvane_log.h"
#include "log_scope.hpp"
#include "mode_classes.hpp"

namespace {

// The name the log gives a class update, as its entry and exit lines have
// always shown it.
constexpr const char *CLASS_UPDATE_LOG_NAME = "UnixOrvane_setPermissions";

// Sets the class's read, write and execute bits of *mode to the triplet's
// bits 4, 2 and 1; no other bit changes.
void set_class_bits(mode_t *mode, int triplet, mode_t read, mode_t write, mode_t execute) noexcept {
    orvane::LogScope scope(CLASS_UPDATE_LOG_NAME);
    if (mode == nullptr) {
        Orvane_log("Pointer for mode_t data was NULL, therefore not setting values.");
        return;
    }
    const struct {
        int triplet_bit;
        mode_t mode_bit;
    } pairs[] = {{4, read}, {2, write}, {1, execute}};
    for (const auto &pair : pairs) {
        if ((triplet & pair.triplet_bit) != 0)
            *mode |= pair.mode_bit;
        else if (orvane::has_flags(*mode, pair.mode_bit))
            *mode ^= pair.mode_bit;
    }
}

void set_class(mode_t *mode, int triplet, const orvane::ClassBits &bits) noexcept {
    set_class_bits(mode, triplet, bits.read, bits.write, bits.execute);
}

}  // namespace

extern "C" {

void UnixOrvane_setUserPermissions(mode_t *mode, int triplet) noexcept {
    set_class(mode, triplet, orvane::USER_BITS);
}

void UnixOrvane_setGroupPermissions(mode_t *mode, int triplet) noexcept {
    set_class(mode, triplet, orvane::GROUP_BITS);
}

void UnixOrvane_setWorldPermissions(mode_t *mode, int triplet) noexcept {
    set_class(mode, triplet, orvane::WORLD_BITS);
}

}  // extern "C"
