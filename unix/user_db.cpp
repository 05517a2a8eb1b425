// Reentrant user and group look-ups that grow their buffer for large entries,
// and the ids and names of owners through them.
#include "user_db.hpp"

#include <cerrno>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace orvane {

namespace {

// Calls the reentrant look-up of key until the entry fits the buffer.
template <class Key, class Record>
const Record *find(int (*look_up)(Key, Record *, char *, std::size_t, Record **),
                   std::type_identity_t<Key> key, Record &record, LookupBuffer &buffer) noexcept {
    for (;;) {
        Record *result = nullptr;
        const int rc = look_up(key, &record, buffer.data(), buffer.size(), &result);
        if (result != nullptr) return result;
        if (rc != ERANGE || !buffer.grow()) return nullptr;
    }
}

}  // namespace

bool LookupBuffer::grow() noexcept {
    if (size_ >= LOOKUP_LIMIT) return false;
    const std::size_t larger = size_ * 2;
    HeapBytes block = allocate_bytes(larger);
    if (!block) return false;
    heap_ = std::move(block);
    size_ = larger;
    return true;
}

const passwd *find_user(uid_t uid, passwd &record, LookupBuffer &buffer) noexcept {
    return find(getpwuid_r, uid, record, buffer);
}

const passwd *find_user(const char *name, passwd &record, LookupBuffer &buffer) noexcept {
    return find(getpwnam_r, name, record, buffer);
}

const group *find_group(gid_t gid, group &record, LookupBuffer &buffer) noexcept {
    return find(getgrgid_r, gid, record, buffer);
}

const group *find_group(const char *name, group &record, LookupBuffer &buffer) noexcept {
    return find(getgrnam_r, name, record, buffer);
}

const char *name_of(Owner which, std::uint32_t id, LookupBuffer &buffer) noexcept {
    if (which == Owner::user) {
        passwd record{};
        const passwd *entry = find_user(static_cast<uid_t>(id), record, buffer);
        return entry != nullptr ? entry->pw_name : nullptr;
    }
    group record{};
    const group *entry = find_group(static_cast<gid_t>(id), record, buffer);
    return entry != nullptr ? entry->gr_name : nullptr;
}

bool id_of(Owner which, const char *text, std::uint32_t &id) noexcept {
    LookupBuffer buffer;
    if (which == Owner::user) {
        passwd record{};
        const passwd *entry = find_user(text, record, buffer);
        if (entry != nullptr) id = entry->pw_uid;
        return entry != nullptr;
    }
    group record{};
    const group *entry = find_group(text, record, buffer);
    if (entry != nullptr) id = entry->gr_gid;
    return entry != nullptr;
}

OwnerId owner_id_of(Owner which, const char *text) noexcept {
    const OwnerText owner = classify_owner_text(text);
    if (owner.kind == OwnerTextKind::id) return {true, owner.id, owner.kind};
    std::uint32_t id = 0;
    const bool found = id_of(which, text, id);
    return {found, id, owner.kind};
}

}  // namespace orvane
