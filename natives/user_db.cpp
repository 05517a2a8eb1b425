// Reentrant user and group look-ups that grow their buffer for large entries.
#include "user_db.hpp"

#include <cerrno>
#include <utility>

namespace orvane {

namespace {

// Calls look_up(buffer, size, &result) until the entry fits the buffer.
template <class Record, class LookUp>
const Record *find(LookupBuffer &buffer, LookUp look_up) noexcept {
    for (;;) {
        Record *result = nullptr;
        const int rc = look_up(buffer.data(), buffer.size(), &result);
        if (result != nullptr) return result;
        if (rc != ERANGE || !buffer.grow()) return nullptr;
    }
}

}  // namespace

bool LookupBuffer::grow() noexcept {
    if (size_ >= LOOKUP_LIMIT) return false;
    const std::size_t larger = size_ * 2;
    // Allocated before any member changes: on failure heap_ and size_ still match.
    HeapBytes block = allocate_bytes(larger);
    if (!block) return false;
    // The old bytes are not carried over, since find repeats the whole look-up.
    heap_ = std::move(block);
    size_ = larger;
    return true;
}

const passwd *find_user(uid_t uid, passwd &record, LookupBuffer &buffer) noexcept {
    return find<passwd>(buffer, [&](char *data, std::size_t size, passwd **result) {
        return getpwuid_r(uid, &record, data, size, result);
    });
}

const passwd *find_user(const char *name, passwd &record, LookupBuffer &buffer) noexcept {
    return find<passwd>(buffer, [&](char *data, std::size_t size, passwd **result) {
        return getpwnam_r(name, &record, data, size, result);
    });
}

const group *find_group(gid_t gid, group &record, LookupBuffer &buffer) noexcept {
    return find<group>(buffer, [&](char *data, std::size_t size, group **result) {
        return getgrgid_r(gid, &record, data, size, result);
    });
}

const group *find_group(const char *name, group &record, LookupBuffer &buffer) noexcept {
    return find<group>(buffer, [&](char *data, std::size_t size, group **result) {
        return getgrnam_r(name, &record, data, size, result);
    });
}

}  // namespace orvane
