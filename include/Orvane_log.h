/* Diagnostic log: debug, entry and exit lines on standard output.
 * Each line reads "Time: [0x<time>], Thread ID: [0x<id>]: <message>". */
#ifndef ORVANE_LOG_H
#define ORVANE_LOG_H

#include "Orvane_export.h"

ORVANE_BEGIN_DECLS

/* Reads __JNI_ORVANE_DEBUG and __JNI_ORVANE_ENTRYEXIT; can only switch a log on. */
ORVANE_EXPORT void Orvane_log_init_dbg(void) ORVANE_NOEXCEPT;
/* Writes a debug line when __JNI_ORVANE_DEBUG was present at load. */
ORVANE_EXPORT void Orvane_log(const char *format, ...) ORVANE_NOEXCEPT
    __attribute__((format(printf, 1, 2)));
/* Writes "> entering: [name]" when __JNI_ORVANE_ENTRYEXIT was present at load. */
ORVANE_EXPORT void Orvane_log_entry(const char *name) ORVANE_NOEXCEPT;
/* Writes "< exiting: [name]" when __JNI_ORVANE_ENTRYEXIT was present at load. */
ORVANE_EXPORT void Orvane_log_exit(const char *name) ORVANE_NOEXCEPT;
ORVANE_EXPORT int Orvane_log_is_dbg_enabled(void) ORVANE_NOEXCEPT;
ORVANE_EXPORT int Orvane_log_is_entryexit_enabled(void) ORVANE_NOEXCEPT;

/* The calling thread's handle as 16 upper-case hex digits in memory order, or
 * "NO_THREAD_ID" when no memory could be had. Give it back with
 * Orvane_free_thread_idstring. */
ORVANE_EXPORT char *Orvane_get_thread_idstring(void) ORVANE_NOEXCEPT;
ORVANE_EXPORT void Orvane_free_thread_idstring(char *text) ORVANE_NOEXCEPT;

/* Points at a fixed text of the library; nothing in the library reads it. */
ORVANE_EXPORT extern char *newcopyright;

ORVANE_END_DECLS

#endif
