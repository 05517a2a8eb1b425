// The native methods of com.tarn.io.file.UnixOrvane.
#include <jni.h>
#include <sys/stat.h>

#include "Orvane_helper.h"
#include "log_scope.hpp"
#include "mode_classes.hpp"
#include "status_query.hpp"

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
    if (Orvane_isFlagSet(mode, bits.read)) triplet |= 4;
    if (Orvane_isFlagSet(mode, bits.write)) triplet |= 2;
    if (Orvane_isFlagSet(mode, bits.execute)) triplet |= 1;
    return triplet;
}

// ---- Permission updates, set-id and sticky bits, ownership, links --------

// ---- File-system queries -------------------------------------------------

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

// ---- Natives: file-system queries

}  // extern "C"
