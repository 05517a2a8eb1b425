/* JNI helpers: Java string intake, the exception raiser and the mode bit test. */
#ifndef ORVANE_HELPER_H
#define ORVANE_HELPER_H

#include <jni.h>
#include <stddef.h>
#include <sys/types.h>

#include "Orvane_exceptions.h"
#include "Orvane_export.h"

ORVANE_BEGIN_DECLS

/* Converts a Java string into dest in the locale's code set; on a failed
 * conversion dest holds the string's bytes unconverted. Returns dest. */
ORVANE_EXPORT char *Orvane_GetNativeStringFromJString(JNIEnv *env, char *dest, jstring str,
                                                      size_t len) ORVANE_NOEXCEPT;
/* The same for a byte array holding UTF-8 bytes and a terminating zero. */
ORVANE_EXPORT char *Orvane_GetNativeStringFromArray(JNIEnv *env, char *dest, jbyteArray bytes,
                                                    size_t len) ORVANE_NOEXCEPT;
/* Raises the exception of kind with the message
 * "[ERRNO: nnn] MSG: <message> : <kind's default text>". */
ORVANE_EXPORT void Orvane_ThrowException(JNIEnv *env, int kind, const char *message,
                                         int errnum) ORVANE_NOEXCEPT;
/* 1 when every bit of flags is set in value, else 0. */
ORVANE_EXPORT int Orvane_isFlagSet(mode_t value, mode_t flags) ORVANE_NOEXCEPT;

ORVANE_END_DECLS

#endif
