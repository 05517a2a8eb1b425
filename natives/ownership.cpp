// Ownership reads and changes: lstat for the ids, the reentrant database
// look-ups for names, lchown for the change (and lstat only to choose the
// exception of a failed change).
#include "ownership.hpp"

#include <sys/types.h>

#include <array>
#include <cstdio>

#include "Orvane_constants.h"
#include "Orvane_helper.h"
#include "Orvane_log.h"
#include "errno_map.hpp"
#include "file_ops.hpp"
#include "intake.hpp"
#include "log_switch.hpp"
#include "mutf8.hpp"
#include "owner_text.hpp"
#include "path_intake.hpp"
#include "status_query.hpp"
#include "strutil_internal.hpp"
#include "user_db.hpp"

namespace orvane {

namespace {

using NameBuffer = std::array<char, ORVANE_NAME_BUFFER_SIZE>;

constexpr const char *CHOWN_DENIED = "Could not change ownership of file.  Permission denied.";
constexpr auto CHOWN_RULES = change_rules(CHOWN_DENIED);
constexpr ErrnoMap CHOWN_MAP{CHOWN_RULES, ORVANE_IO_ERROR, UNKNOWN_ERROR_MESSAGE};

// What tells a change of the owning user from one of the group.
struct ChangeTexts {
    IntakeRule intake;  // the path, then the owner text
    int invalid_kind;
    const char *no_name_message;   // a name without an entry
    const char *overflow_message;  // digits beyond the largest id, without an entry as a name
    const char *assigning_format;
};

constexpr ChangeTexts USER_TEXTS{
    {"filename or username passed in was NULL.",
     "Altering file ownership for file: [%s] to user: [%s]\n", FILE_NOT_FOUND_MESSAGE},
    ORVANE_INVALID_USER,
    "The username passed down does not appear to exist on the system.  Cannot re-assign.",
    "Problems retrieving UID information.  The string was an invalid UID, and it couldn't be "
    "mapped to a username either.",
    "Assigning file: [%s] owner to be UID: [%d]\n",
};

constexpr const char *NO_GROUP_MESSAGE =
    "Problems retrieving GID information.  The string was an invalid GID, and it couldn't be "
    "mapped to a groupname, either.";
constexpr ChangeTexts GROUP_TEXTS{
    {"filename or groupname passed in was NULL.",
     "Altering file ownership for file: [%s] to group: [%s]\n", FILE_NOT_FOUND_MESSAGE},
    ORVANE_INVALID_GROUP,
    NO_GROUP_MESSAGE,
    NO_GROUP_MESSAGE,
    "Assigning file: [%s] group to be GID: [%d]\n",
};

// The new id that text names: null with id set, or the message of the
// invalid-user (or group) exception to raise.
const char *resolve_owner(Owner which, const ChangeTexts &texts, const char *text, Intake intake,
                          std::uint32_t &id) noexcept {
    // A cut text is never looked up: its first 1023 bytes could name another entry.
    if (intake == Intake::cut) return texts.no_name_message;
    const OwnerId owner = owner_id_of(which, text);
    id = owner.id;
    if (owner.found) return nullptr;
    return owner.kind == OwnerTextKind::name ? texts.no_name_message : texts.overflow_message;
}

}  // namespace

jstring read_owner(JNIEnv *env, jstring path, Owner which) noexcept {
    LookupBuffer buffer;
    StatusQuery query;
    const CodeSet codeset = locale_code_set();
    if (!query_status(env, path, query, codeset)) return nullptr;
    const std::uint32_t id = which == Owner::user ? query.status.st_uid : query.status.st_gid;

    std::array<char, utf8_capacity(ORVANE_NAME_BUFFER_SIZE - 1)> text;
    const char *found = name_of(which, id, buffer);
    // An id of 2^31 or more shows as a negative number.
    NameBuffer id_text;
    if (found == nullptr) {
        std::snprintf(id_text.data(), id_text.size(), "%d", static_cast<int>(id));
        found = id_text.data();
    }
    return new_java_string(env,
                           to_utf8_or_raw(found, ORVANE_NAME_BUFFER_SIZE, text.data(), codeset));
}

void change_owner(JNIEnv *env, jstring path, jstring text, Owner which) noexcept {
    const ChangeTexts &texts = which == Owner::user ? USER_TEXTS : GROUP_TEXTS;
    StatusQuery query;
    NameBuffer owner_text;
    TextIn path_in{path, query.path};
    TextIn text_in{text, owner_text, false};
    if (!take_in(env, texts.intake, locale_code_set(), path_in, text_in)) return;

    // The file's status only chooses the exception of a failure, so it is read
    // after the failure; with the debug log on it is read first, as the log
    // has always shown it (no "Assigning" line before a missing file).
    const bool status_first = debug_log_on();
    if (status_first && !lstat_path(env, query)) return;

    std::uint32_t id = 0;
    if (const char *unknown = resolve_owner(which, texts, owner_text.data(), text_in.intake, id)) {
        if (!status_first && !lstat_path(env, query)) return;
        Orvane_ThrowException(env, texts.invalid_kind, unknown, 0);
        return;
    }
    if (debug_log_on()) Orvane_log(texts.assigning_format, query.path.data(), static_cast<int>(id));

    // -1 leaves the other id as it is at the moment of the change, so a
    // concurrent change of it stands.
    const uid_t new_owner = which == Owner::user ? static_cast<uid_t>(id) : static_cast<uid_t>(-1);
    const gid_t new_group = which == Owner::group ? static_cast<gid_t>(id) : static_cast<gid_t>(-1);
    const int failure = set_owner_of(query.path.data(), new_owner, new_group);
    if (failure == 0) return;
    if (!status_first && !lstat_path(env, query)) return;
    CHOWN_MAP.raise(env, failure);
}

}  // namespace orvane
