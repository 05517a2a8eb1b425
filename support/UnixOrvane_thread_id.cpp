// Thread-id text of the log: the bytes of the pthread_t handle in memory order.
#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include "Orvane_log.h"

namespace {

// Handed out when no heap block can be had; never freed.
const char *const no_id = "NO_THREAD_ID";

char getHex(unsigned int nibble) noexcept { return "0123456789ABCDEF"[nibble & 0xFu]; }

}  // namespace

extern "C" {

char *Orvane_get_thread_idstring(void) noexcept {
    const pthread_t self = pthread_self();
    constexpr std::size_t size = 2 * sizeof(pthread_t) + 1;
    auto *text = static_cast<char *>(std::malloc(size));
    if (text == nullptr) return const_cast<char *>(no_id);
    std::memset(text, 0, size);
    unsigned char bytes[sizeof(pthread_t)];
    std::memcpy(bytes, &self, sizeof bytes);
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        text[2 * i] = getHex(bytes[i] >> 4);
        text[2 * i + 1] = getHex(bytes[i] & 0xFu);
    }
    text[2 * sizeof(pthread_t)] = '\0';
    return text;
}

void Orvane_free_thread_idstring(char *text) noexcept {
    if (text == nullptr || text == no_id) return;
    std::free(text);
}

}  // extern "C"
