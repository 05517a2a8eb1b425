/* Code-page converters between UTF-8 and the locale's code set. Each writes
 * at most len bytes into dest, leaves dest[len - 1] zero and returns dest, or
 * null when the text could not be converted. */
#ifndef ORVANE_STRUTIL_H
#define ORVANE_STRUTIL_H

#include <stddef.h>

#include "Orvane_export.h"

ORVANE_BEGIN_DECLS

ORVANE_EXPORT char *Orvane_stringConverter(char *dest, const char *src, size_t len,
                                           const char *fromCodeSet,
                                           const char *toCodeSet) ORVANE_NOEXCEPT;
ORVANE_EXPORT char *Orvane_stringConverterFromUTF8(char *dest, const char *src,
                                                   size_t len) ORVANE_NOEXCEPT;
ORVANE_EXPORT char *Orvane_stringConverterToUTF8(char *dest, const char *src,
                                                 size_t len) ORVANE_NOEXCEPT;

ORVANE_END_DECLS

#endif
