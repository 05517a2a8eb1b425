// Load hook and diagnostic log.
#include <jni.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Orvane_log.h"
#include "log_switch.hpp"

namespace {

constexpr const char *BUILD_VERSION = "[UNKNOWN] devbld";
constexpr std::size_t MESSAGE_BUFFER_SIZE = 4096;

// Seconds since the epoch. Where time_t is 32-bit, time() fails after 2038:
// the kernel's 64-bit clock call is asked first there (Linux 5.1 and later).
std::uint64_t now_seconds() noexcept {
#if defined(SYS_clock_gettime64)
    if constexpr (sizeof(std::time_t) < 8) {
        struct {
            std::int64_t tv_sec;
            std::int64_t tv_nsec;
        } now{};
        if (syscall(SYS_clock_gettime64, CLOCK_REALTIME, &now) == 0)
            return static_cast<std::uint64_t>(now.tv_sec);
    }
#endif
    return static_cast<std::uint64_t>(std::time(nullptr));
}

// Formats one line and prints it with a single printf, so that stdio's own
// locking keeps it whole against other threads' lines.
void write_line(const char *format, va_list args) noexcept {
    std::array<char, MESSAGE_BUFFER_SIZE> message;
    // Size 4095 keeps at most 4094 characters of the message and its NUL.
    std::vsnprintf(message.data(), message.size() - 1, format, args);
    char *thread_id = Orvane_get_thread_idstring();
    message.back() = '\0';
    const auto now = static_cast<std::uint32_t>(now_seconds());
    std::printf("Time: [0x%x], Thread ID: [0x%s]: %s", static_cast<unsigned>(now), thread_id,
                message.data());
    std::fflush(stdout);
    Orvane_free_thread_idstring(thread_id);
}

// An entry or exit line; its callers have tested the entry/exit switch.
void write_entryexit_line(const char *format, ...) noexcept {
    va_list args;
    va_start(args, format);
    write_line(format, args);
    va_end(args);
}

}  // namespace

namespace orvane {

// Only ever switched from 0 to 1; relaxed order suffices, as no other memory
// is published through them.
std::atomic<int> debug_log_switch{0};
std::atomic<int> entryexit_log_switch{0};

}  // namespace orvane

extern "C" {

// jni.h declares the load hook without noexcept, and a definition may not add
// one to that declaration (clang rejects it). The hook cannot throw all the
// same: this unit is built with -fno-exceptions and it calls only noexcept
// functions.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM *, void *) {
    Orvane_log_init_dbg();
    Orvane_log("Orvane library initialized.  Build version is: [%s]\n", BUILD_VERSION);
    return JNI_VERSION_1_2;
}

void Orvane_log_init_dbg(void) noexcept {
    // Presence alone counts: an empty value switches the log on too.
    if (std::getenv("__JNI_ORVANE_DEBUG") != nullptr)
        orvane::debug_log_switch.store(1, std::memory_order_relaxed);
    if (std::getenv("__JNI_ORVANE_ENTRYEXIT") != nullptr)
        orvane::entryexit_log_switch.store(1, std::memory_order_relaxed);
}

void Orvane_log(const char *format, ...) noexcept {
    if (!orvane::debug_log_on() || format == nullptr) return;
    va_list args;
    va_start(args, format);
    write_line(format, args);
    va_end(args);
}

void Orvane_log_entry(const char *name) noexcept {
    if (!orvane::entryexit_log_on() || name == nullptr) return;
    write_entryexit_line("> entering: [%s]\n", name);
}

void Orvane_log_exit(const char *name) noexcept {
    if (!orvane::entryexit_log_on() || name == nullptr) return;
    write_entryexit_line("< exiting: [%s]\n", name);
}

int Orvane_log_is_dbg_enabled(void) noexcept { return orvane::debug_log_on() ? 1 : 0; }

int Orvane_log_is_entryexit_enabled(void) noexcept { return orvane::entryexit_log_on() ? 1 : 0; }

}  // extern "C"
