// The facts record: one file's status as FACTS_LONGS jlongs, the layout the
// Java class PosixFacts reads (PosixFacts.RECORD_LONGS, same order).
#pragma once

#include <jni.h>

#include "kernel_stat.hpp"
#include "retry.hpp"

namespace orvane {

inline constexpr int FACTS_LONGS = 18;

// The status of the facts record of name relative to dirfd, never through a
// final link (flags may add AT_EMPTY_PATH), repeated while interrupted. 0, or
// the errno (also left in errno).
inline int read_facts_status(int dirfd, const char *name, FactsStatus &st, int flags) noexcept {
    return retry_errno([&] { return facts_status(dirfd, name, st, flags | AT_SYMLINK_NOFOLLOW); });
}

// Writes st's fields to out[0 .. FACTS_LONGS): mode, uid, gid, link count,
// device, inode, rdev, size, blocks, then the access, modification, change and
// birth times as seconds and nanoseconds, then 1 where the birth time is known
// (0: it is not, and its two longs are 0).
inline void to_facts_record(const FactsStatus &st, jlong *out) noexcept {
    out[0] = static_cast<jlong>(st.mode);
    out[1] = static_cast<jlong>(st.uid);
    out[2] = static_cast<jlong>(st.gid);
    out[3] = static_cast<jlong>(st.nlink);
    out[4] = static_cast<jlong>(st.dev);
    out[5] = static_cast<jlong>(st.ino);
    out[6] = static_cast<jlong>(st.rdev);
    out[7] = static_cast<jlong>(st.size);
    out[8] = static_cast<jlong>(st.blocks);
    out[9] = st.atime.tv_sec;
    out[10] = st.atime.tv_nsec;
    out[11] = st.mtime.tv_sec;
    out[12] = st.mtime.tv_nsec;
    out[13] = st.ctime.tv_sec;
    out[14] = st.ctime.tv_nsec;
    out[15] = st.btime.tv_sec;
    out[16] = st.btime.tv_nsec;
    out[17] = st.birth_known ? 1 : 0;
}

}  // namespace orvane
