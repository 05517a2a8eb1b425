// The PosixMetaNative natives: the bytes taken in, the Unix layer's call made
// (file_meta), its errno handed back.
#include "posix_meta.hpp"

#include <array>
#include <cerrno>
#include <cstddef>

#include "Orvane_constants.h"
#include "com_tarn_io_file_PosixMetaNative.h"
#include "errno_result.hpp"
#include "file_meta.hpp"
#include "heap.hpp"
#include "path_intake.hpp"

namespace orvane {
namespace {

// What a native returns when the virtual machine's own error is pending.
constexpr jint VM_ERROR_PENDING = -1;

// One past the longest attribute name Linux takes.
constexpr std::size_t NAME_BUFFER_SIZE = 256;

using PathBytes = std::array<char, ORVANE_PATH_BUFFER_SIZE>;
using NameBytes = std::array<char, NAME_BUFFER_SIZE>;

// A path by the one byte intake: a zero byte inside is refused, never cut at.
jint take_path(JNIEnv *env, jbyteArray bytes, PathBytes &into) noexcept {
    return take_bytes(env, bytes, into);
}

MetaPath meta_path(jint dirfd, PathBytes &path, jint links) noexcept {
    return MetaPath{
        dirfd, path.data(),
        links == com_tarn_io_file_PosixMetaNative_LINKS_INSIDE ? Links::inside : Links::never};
}

// An attribute name by the same intake; one longer than the kernel takes gets
// the kernel's own answer for it.
jint take_name(JNIEnv *env, jbyteArray bytes, NameBytes &into) noexcept {
    const int err = take_bytes(env, bytes, into);
    return err == ENAMETOOLONG ? ERANGE : err;
}

// The bytes filled, as a new array; null with the errno stored (where errnum
// has room for it), or with the virtual machine's error pending.
jbyteArray filled_array(JNIEnv *env, const char *data, FilledBytes filled,
                        jintArray errnum) noexcept {
    if (filled.err != 0) {
        put_errno(env, errnum, filled.err);
        return nullptr;
    }
    const jbyteArray array = env->NewByteArray(static_cast<jsize>(filled.size));
    if (array != nullptr)
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(filled.size),
                                reinterpret_cast<const jbyte *>(data));
    return array;
}

jbyteArray failed(JNIEnv *env, jintArray errnum, jint err) noexcept {
    return filled_array(env, nullptr, FilledBytes{err, 0}, errnum);
}

}  // namespace

jbyteArray list_attribute_names(JNIEnv *env, jint dirfd, jbyteArray path, jint links,
                                jintArray errnum) noexcept {
    PathBytes file;
    if (const jint err = take_path(env, path, file)) return failed(env, errnum, err);
    const HeapBytes names = allocate_bytes(ATTRIBUTE_BYTES_MAX);
    if (!names) return failed(env, errnum, ENOMEM);
    return filled_array(
        env, names.get(),
        list_attributes(meta_path(dirfd, file, links), names.get(), ATTRIBUTE_BYTES_MAX), errnum);
}

jbyteArray attribute_value(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jbyteArray name,
                           jintArray errnum) noexcept {
    PathBytes file;
    NameBytes key;
    if (const jint err = take_path(env, path, file)) return failed(env, errnum, err);
    if (const jint err = take_name(env, name, key)) return failed(env, errnum, err);
    const HeapBytes value = allocate_bytes(ATTRIBUTE_BYTES_MAX);
    if (!value) return failed(env, errnum, ENOMEM);
    const FilledBytes read =
        read_attribute(meta_path(dirfd, file, links), key.data(), value.get(), ATTRIBUTE_BYTES_MAX);
    return filled_array(env, value.get(), read, errnum);
}

jint set_attribute(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jbyteArray name,
                   jbyteArray value, jint flags) noexcept {
    PathBytes file;
    NameBytes key;
    if (const jint err = take_path(env, path, file)) return err;
    if (const jint err = take_name(env, name, key)) return err;
    if (value == nullptr) return EINVAL;
    const jsize count = env->GetArrayLength(value);
    if (count < 0 || static_cast<std::size_t>(count) > ATTRIBUTE_BYTES_MAX) return E2BIG;
    // One byte at least, so that an empty value has a block too.
    const HeapBytes bytes = allocate_bytes(static_cast<std::size_t>(count) + 1);
    if (!bytes) return ENOMEM;
    env->GetByteArrayRegion(value, 0, count, reinterpret_cast<jbyte *>(bytes.get()));
    if (env->ExceptionCheck()) return VM_ERROR_PENDING;
    return write_attribute(meta_path(dirfd, file, links), key.data(), bytes.get(),
                           static_cast<std::size_t>(count), flags);
}

jint remove_attribute_of(JNIEnv *env, jint dirfd, jbyteArray path, jint links,
                         jbyteArray name) noexcept {
    PathBytes file;
    NameBytes key;
    if (const jint err = take_path(env, path, file)) return err;
    if (const jint err = take_name(env, name, key)) return err;
    return remove_attribute(meta_path(dirfd, file, links), key.data());
}

jint inode_flags_of(JNIEnv *env, jint dirfd, jbyteArray path, jint links,
                    jintArray flags) noexcept {
    PathBytes file;
    if (const jint err = take_path(env, path, file)) return err;
    if (flags == nullptr || env->GetArrayLength(flags) < 1) return EINVAL;
    unsigned value = 0;
    if (const int err = read_inode_flags(meta_path(dirfd, file, links), value)) return err;
    const auto out = static_cast<jint>(value);
    env->SetIntArrayRegion(flags, 0, 1, &out);
    return 0;
}

jint set_inode_flags_of(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jint flags) noexcept {
    PathBytes file;
    if (const jint err = take_path(env, path, file)) return err;
    return write_inode_flags(meta_path(dirfd, file, links), static_cast<unsigned>(flags));
}

jint set_mode_of(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jint mode) noexcept {
    PathBytes file;
    if (const jint err = take_path(env, path, file)) return err;
    return write_mode(meta_path(dirfd, file, links), static_cast<unsigned>(mode) & 07777);
}

jint set_times_of(JNIEnv *env, jint dirfd, jbyteArray path, jint links, jlongArray times) noexcept {
    PathBytes file;
    if (const jint err = take_path(env, path, file)) return err;
    if (times == nullptr || env->GetArrayLength(times) < 4) return EINVAL;
    std::array<jlong, 4> given;
    env->GetLongArrayRegion(times, 0, 4, given.data());
    KernelTimespec spec[2] = {};
    for (std::size_t i = 0; i < 2; ++i) {
        spec[i].tv_sec = given[2 * i];
        spec[i].tv_nsec = given[2 * i + 1] < 0 ? UTIME_OMIT : given[2 * i + 1];
    }
    return write_times(meta_path(dirfd, file, links), spec);
}

}  // namespace orvane
