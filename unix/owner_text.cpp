// Classification of the user or group text of an ownership change.
#include "owner_text.hpp"

#include <cctype>

namespace orvane {

namespace {

bool is_decimal_digit(unsigned char byte) noexcept {
    return std::isdigit(byte) != 0 && byte >= '0' && byte <= '9';
}

}  // namespace

OwnerText classify_owner_text(const char *text) noexcept {
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    // The empty text names no id; as a name it finds nobody.
    if (*p == '\0') return {OwnerTextKind::name, 0};
    std::uint64_t value = 0;
    bool overflow = false;
    for (; *p != '\0'; ++p) {
        if (!is_decimal_digit(*p)) return {OwnerTextKind::name, 0};
        if (!overflow) {
            value = value * 10 + (*p - '0');
            overflow = value > MAX_OWNER_ID;
        }
    }
    if (overflow) return {OwnerTextKind::overflow_name, 0};
    return {OwnerTextKind::id, static_cast<std::uint32_t>(value)};
}

}  // namespace orvane
