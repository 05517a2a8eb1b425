// Look-ups in the user and group databases through the reentrant calls.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "Orvane_constants.h"
#include "heap.hpp"
#include "owner_text.hpp"

namespace orvane {

// Storage for the strings of one record: a buffer on the caller's stack first
// (the look-ups write what they return, so it needs no zero fill); an entry
// that does not fit it (ERANGE) is read again into a heap block of twice the
// size, up to LOOKUP_LIMIT.
class LookupBuffer {
public:
    LookupBuffer() noexcept = default;
    LookupBuffer(const LookupBuffer &) = delete;
    LookupBuffer &operator=(const LookupBuffer &) = delete;

    char *data() noexcept { return heap_ ? heap_.get() : stack_.data(); }
    std::size_t size() const noexcept { return size_; }
    // Replaces the storage by one twice as large; false at the limit or
    // when no memory can be had.
    bool grow() noexcept;

private:
    std::array<char, ORVANE_LOOKUP_BUFFER_SIZE> stack_;
    HeapBytes heap_;
    std::size_t size_ = ORVANE_LOOKUP_BUFFER_SIZE;
};

// The buffer grows while it is smaller than this: the last size is the first
// doubling of the stack buffer that reaches 1 MiB.
inline constexpr std::size_t LOOKUP_LIMIT = std::size_t{1} << 20;

// Each look-up fills record and buffer and returns &record, or null when the
// database has no entry (or the entry could not be read). The record's
// strings live in buffer.
const passwd *find_user(uid_t uid, passwd &record, LookupBuffer &buffer) noexcept;
const passwd *find_user(const char *name, passwd &record, LookupBuffer &buffer) noexcept;
const group *find_group(gid_t gid, group &record, LookupBuffer &buffer) noexcept;
const group *find_group(const char *name, group &record, LookupBuffer &buffer) noexcept;

enum class Owner { user, group };

// The database name of the user (or group) id, with its strings in buffer;
// null when the database has no entry.
const char *name_of(Owner which, std::uint32_t id, LookupBuffer &buffer) noexcept;

// The id of the database entry called text, if there is one.
bool id_of(Owner which, const char *text, std::uint32_t &id) noexcept;

// The id an owner text names: its digits' value, never looked up, or else the
// id of the entry the text names, if the database has one.
struct OwnerId {
    bool found;
    std::uint32_t id;
    OwnerTextKind kind;  // how the text was read
};
OwnerId owner_id_of(Owner which, const char *text) noexcept;

}  // namespace orvane
