// The natives of PosixRootNative: a root's file operations beneath its
// descriptor (unix/root_ops, unix/beneath), and the reads and writes of the
// streams and channels it opens, on their descriptors alone.
//
// Natives report a failure as an errno, by the convention of errno_result.hpp
// (Java builds the exception). Only the virtual machine's own errors (an array
// that cannot be allocated) are left pending as exceptions.
#include <jni.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "beneath.hpp"
#include "com_tarn_io_file_PosixRootNative.h"
#include "errno_result.hpp"
#include "facts_record.hpp"
#include "path_intake.hpp"
#include "root_ops.hpp"

namespace orvane {
namespace {

// The flags of open, as PosixRootNative names them, and the open(2) flags they stand for.
struct OpenFlag {
    jint given;
    int oflag;
};
constexpr std::array<OpenFlag, 8> OPEN_FLAGS{{
    {com_tarn_io_file_PosixRootNative_OPEN_APPEND, O_APPEND},
    {com_tarn_io_file_PosixRootNative_OPEN_CREATE, O_CREAT},
    {com_tarn_io_file_PosixRootNative_OPEN_CREATE_NEW, O_CREAT | O_EXCL},
    {com_tarn_io_file_PosixRootNative_OPEN_TRUNCATE, O_TRUNC},
    {com_tarn_io_file_PosixRootNative_OPEN_NOFOLLOW, O_NOFOLLOW},
    {com_tarn_io_file_PosixRootNative_OPEN_SYNC, O_SYNC},
    {com_tarn_io_file_PosixRootNative_OPEN_DSYNC, O_DSYNC},
    {com_tarn_io_file_PosixRootNative_OPEN_DIRECTORY, O_PATH | O_DIRECTORY},
}};
constexpr jint OPEN_READ = com_tarn_io_file_PosixRootNative_OPEN_READ;
constexpr jint OPEN_WRITE = com_tarn_io_file_PosixRootNative_OPEN_WRITE;

constexpr std::array<int, 3> WHENCE{SEEK_SET, SEEK_CUR, SEEK_END};
static_assert(com_tarn_io_file_PosixRootNative_SEEK_END == WHENCE.size() - 1);

// What one read or write call moves at most.
constexpr std::size_t CHUNK = 32768;

int open_flags(jint flags) noexcept {
    const bool read = (flags & OPEN_READ) != 0;
    const bool write = (flags & OPEN_WRITE) != 0;
    // O_LARGEFILE: a file over 2 GiB opens on a 32-bit machine too (0 where off_t is 64-bit).
    int oflags = (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY) | O_LARGEFILE;
    for (const OpenFlag &flag : OPEN_FLAGS)
        if ((flags & flag.given) != 0) oflags |= flag.oflag;
    return oflags;
}

Links links_of(jint links) noexcept {
    return links == com_tarn_io_file_PosixRootNative_LINKS_INSIDE ? Links::inside : Links::never;
}

jint escape_code(Escape why) noexcept {
    switch (why) {
    case Escape::absolute:
        return com_tarn_io_file_PosixRootNative_ESCAPE_ABSOLUTE;
    case Escape::dot_dot:
        return com_tarn_io_file_PosixRootNative_ESCAPE_DOT_DOT;
    case Escape::link:
        return com_tarn_io_file_PosixRootNative_ESCAPE_LINK;
    case Escape::none:
        break;
    }
    return com_tarn_io_file_PosixRootNative_ESCAPE_NONE;
}

// Whether offset and length lie inside the array.
bool in_bounds(JNIEnv *env, jbyteArray buffer, jint offset, jint length) noexcept {
    return buffer != nullptr && offset >= 0 && length >= 0 &&
           offset <= env->GetArrayLength(buffer) - length;
}

// A count, or -1 with the errno stored.
jint counted(JNIEnv *env, jintArray errno_out, int err, std::size_t count) noexcept {
    if (err == 0) return static_cast<jint>(count);
    put_errno(env, errno_out, err);
    return -1;
}

// Two paths taken in: 0, or the errno of the first that fails.
int take_two(JNIEnv *env, jbyteArray one, PathBuffer &first, jbyteArray two,
             PathBuffer &second) noexcept {
    if (const int err = take_bytes(env, one, first)) return err;
    return take_bytes(env, two, second);
}

}  // namespace
}  // namespace orvane

using namespace orvane;

extern "C" {

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_open(JNIEnv *env, jclass, jint dirfd,
                                                                  jbyteArray path, jint flags,
                                                                  jint mode, jint links,
                                                                  jintArray errno_out) {
    PathBuffer buffer;
    if (const int err = take_bytes(env, path, buffer)) {
        put_errno(env, errno_out, err);
        return -1;
    }
    const Beneath how{links_of(links),
                      (flags & com_tarn_io_file_PosixRootNative_OPEN_NOFOLLOW) == 0,
                      static_cast<mode_t>(mode) & 07777};
    const int fd = open_beneath(dirfd, buffer.data(), open_flags(flags), how);
    if (fd < 0) put_errno(env, errno_out, errno);
    return fd;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_escape(JNIEnv *env, jclass, jint dirfd,
                                                                    jbyteArray path, jint links) {
    PathBuffer buffer;
    if (take_bytes(env, path, buffer) != 0) return com_tarn_io_file_PosixRootNative_ESCAPE_NONE;
    return escape_code(find_escape(dirfd, buffer.data(), links_of(links)));
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_facts(JNIEnv *env, jclass, jint dirfd,
                                                                   jbyteArray path, jint links,
                                                                   jlongArray record) {
    PathBuffer buffer;
    if (const int err = take_bytes(env, path, buffer)) return err;
    if (record == nullptr || env->GetArrayLength(record) < FACTS_LONGS) return EINVAL;
    FactsStatus st;
    if (const int err = root_facts(dirfd, buffer.data(), links_of(links), st)) return err;
    std::array<jlong, FACTS_LONGS> facts;
    to_facts_record(st, facts.data());
    env->SetLongArrayRegion(record, 0, FACTS_LONGS, facts.data());
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_setOwner(JNIEnv *env, jclass,
                                                                      jint dirfd, jbyteArray path,
                                                                      jint links, jint uid,
                                                                      jint gid) {
    PathBuffer buffer;
    if (const int err = take_bytes(env, path, buffer)) return err;
    return root_set_owner(dirfd, buffer.data(), links_of(links), static_cast<uid_t>(uid),
                          static_cast<gid_t>(gid));
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_createSymbolicLink(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jint links, jbyteArray target) {
    PathBuffer buffer;
    PathBuffer text;
    if (const int err = take_two(env, path, buffer, target, text)) return err;
    return root_make_symlink(dirfd, buffer.data(), links_of(links), text.data());
}

JNIEXPORT jbyteArray JNICALL Java_com_tarn_io_file_PosixRootNative_readSymbolicLink(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jint links, jintArray errno_out) {
    PathBuffer buffer;
    PathBuffer text;
    std::size_t length = 0;
    int err = take_bytes(env, path, buffer);
    if (err == 0) err = root_read_link(dirfd, buffer.data(), links_of(links), text, length);
    if (err != 0) {
        put_errno(env, errno_out, err);
        return nullptr;
    }
    jbyteArray out = env->NewByteArray(static_cast<jsize>(length));
    if (out == nullptr) return nullptr;  // OutOfMemoryError pending
    env->SetByteArrayRegion(out, 0, static_cast<jsize>(length),
                            reinterpret_cast<const jbyte *>(text.data()));
    return out;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_delete(JNIEnv *env, jclass, jint dirfd,
                                                                    jbyteArray path, jint links) {
    PathBuffer buffer;
    if (const int err = take_bytes(env, path, buffer)) return err;
    return root_remove(dirfd, buffer.data(), links_of(links));
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_createDirectory(
    JNIEnv *env, jclass, jint dirfd, jbyteArray path, jint links, jint mode) {
    PathBuffer buffer;
    if (const int err = take_bytes(env, path, buffer)) return err;
    return root_make_directory(dirfd, buffer.data(), links_of(links),
                               static_cast<mode_t>(mode) & 07777);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_move(JNIEnv *env, jclass, jint dirfd,
                                                                  jbyteArray source,
                                                                  jbyteArray target, jint links,
                                                                  jboolean replace) {
    PathBuffer from;
    PathBuffer to;
    if (const int err = take_two(env, source, from, target, to)) return err;
    return root_move(dirfd, from.data(), to.data(), links_of(links), replace == JNI_TRUE);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_createLink(JNIEnv *env, jclass,
                                                                        jint dirfd, jbyteArray link,
                                                                        jbyteArray existing,
                                                                        jint links) {
    PathBuffer made;
    PathBuffer old;
    if (const int err = take_two(env, link, made, existing, old)) return err;
    return root_make_link(dirfd, made.data(), old.data(), links_of(links));
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_read(JNIEnv *env, jclass, jint fd,
                                                                  jbyteArray buffer, jint offset,
                                                                  jint length, jlong position,
                                                                  jintArray errno_out) {
    if (!in_bounds(env, buffer, offset, length)) return counted(env, errno_out, EINVAL, 0);
    std::array<char, CHUNK> chunk;
    std::size_t got = 0;
    const std::size_t wanted =
        static_cast<std::size_t>(length) < CHUNK ? static_cast<std::size_t>(length) : CHUNK;
    const int err = fd_read(fd, chunk.data(), wanted, position, got);
    if (err == 0 && got > 0)
        env->SetByteArrayRegion(buffer, offset, static_cast<jsize>(got),
                                reinterpret_cast<const jbyte *>(chunk.data()));
    return counted(env, errno_out, err, got);
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_write(JNIEnv *env, jclass, jint fd,
                                                                   jbyteArray buffer, jint offset,
                                                                   jint length, jlong position,
                                                                   jintArray errno_out) {
    if (!in_bounds(env, buffer, offset, length)) return counted(env, errno_out, EINVAL, 0);
    std::array<char, CHUNK> chunk;
    const jsize count =
        static_cast<std::size_t>(length) < CHUNK ? length : static_cast<jsize>(CHUNK);
    env->GetByteArrayRegion(buffer, offset, count, reinterpret_cast<jbyte *>(chunk.data()));
    std::size_t put = 0;
    const int err = fd_write(fd, chunk.data(), static_cast<std::size_t>(count), position, put);
    return counted(env, errno_out, err, put);
}

JNIEXPORT jlong JNICALL Java_com_tarn_io_file_PosixRootNative_seek(JNIEnv *env, jclass, jint fd,
                                                                   jlong offset, jint whence,
                                                                   jintArray errno_out) {
    std::int64_t at = 0;
    int err = EINVAL;
    if (whence >= 0 && static_cast<std::size_t>(whence) < WHENCE.size())
        err = fd_seek(fd, offset, WHENCE[static_cast<std::size_t>(whence)], at);
    if (err == 0) return at;
    put_errno(env, errno_out, err);
    return -1;
}

JNIEXPORT jint JNICALL Java_com_tarn_io_file_PosixRootNative_truncate(JNIEnv *, jclass, jint fd,
                                                                      jlong size) {
    return fd_truncate(fd, size);
}

JNIEXPORT jlong JNICALL Java_com_tarn_io_file_PosixRootNative_size(JNIEnv *env, jclass, jint fd,
                                                                   jintArray errno_out) {
    std::int64_t size = 0;
    if (const int err = fd_size(fd, size)) {
        put_errno(env, errno_out, err);
        return -1;
    }
    return size;
}

}  // extern "C"
