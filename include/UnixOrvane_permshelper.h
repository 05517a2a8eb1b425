/* Class updaters: set one class's three permission bits of a working mode to
 * the three lowest bits of a triplet (4 read, 2 write, 1 execute). */
#ifndef UNIXORVANE_PERMSHELPER_H
#define UNIXORVANE_PERMSHELPER_H

#include <sys/types.h>

#include "Orvane_export.h"

ORVANE_BEGIN_DECLS

ORVANE_EXPORT void UnixOrvane_setUserPermissions(mode_t *mode, int triplet) ORVANE_NOEXCEPT;
ORVANE_EXPORT void UnixOrvane_setGroupPermissions(mode_t *mode, int triplet) ORVANE_NOEXCEPT;
ORVANE_EXPORT void UnixOrvane_setWorldPermissions(mode_t *mode, int triplet) ORVANE_NOEXCEPT;

ORVANE_END_DECLS

#endif
