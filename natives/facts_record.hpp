// The facts record: one file's status as FACTS_LONGS jlongs, the layout the
// Java class PosixFacts reads (PosixFacts.RECORD_LONGS, same order).
#pragma once

#include <jni.h>

#include "kernel_stat.hpp"

namespace orvane {

inline constexpr int FACTS_LONGS = 15;

// Writes st's fields to out[0 .. FACTS_LONGS): mode, uid, gid, link count,
// device, inode, rdev, size, blocks, then the access, modification and change
// times as seconds and nanoseconds.
inline void to_facts_record(const FileStatus &st, jlong *out) noexcept {
    out[0] = static_cast<jlong>(st.st_mode);
    out[1] = static_cast<jlong>(st.st_uid);
    out[2] = static_cast<jlong>(st.st_gid);
    out[3] = static_cast<jlong>(st.st_nlink);
    out[4] = static_cast<jlong>(st.st_dev);
    out[5] = static_cast<jlong>(st.st_ino);
    out[6] = static_cast<jlong>(st.st_rdev);
    out[7] = static_cast<jlong>(st.st_size);
    out[8] = static_cast<jlong>(st.st_blocks);
    out[9] = static_cast<jlong>(st.st_atim.tv_sec);
    out[10] = static_cast<jlong>(st.st_atim.tv_nsec);
    out[11] = static_cast<jlong>(st.st_mtim.tv_sec);
    out[12] = static_cast<jlong>(st.st_mtim.tv_nsec);
    out[13] = static_cast<jlong>(st.st_ctim.tv_sec);
    out[14] = static_cast<jlong>(st.st_ctim.tv_nsec);
}

}  // namespace orvane
