/* File-system queries of the Unix layer. Each reports a failure through the
 * status (an exception kind, 0 for success) and the error number (errno of
 * the failed call); either pointer may be null. */
#ifndef UNIXORVANE_FILESYS_H
#define UNIXORVANE_FILESYS_H

#include <stdint.h>

#include "Orvane_exceptions.h"
#include "Orvane_export.h"

ORVANE_BEGIN_DECLS

/* The mount directories of /etc/mtab as a null-terminated array of heap
 * strings, or null when the table cannot be opened or is empty. Status 7
 * (ORVANE_OUT_OF_MEMORY) comes with a partial list. */
ORVANE_EXPORT char **UnixOrvane_getMountList(int *status) ORVANE_NOEXCEPT;
/* Frees every string of a mount list and then the list; null is allowed. */
ORVANE_EXPORT void UnixOrvane_freeMountList(char **list) ORVANE_NOEXCEPT;

/* Free bytes of the file system holding path: what an unprivileged process
 * may use, or for the superuser every free byte. Blocks are counted in
 * f_frsize units (f_bsize where that is 0). 0 after a failure, whose status
 * is ORVANE_FILE_NOT_FOUND (ENOENT, ENOTDIR, ENAMETOOLONG),
 * ORVANE_ACCESS_DENIED (EACCES), ORVANE_NOT_SUPPORTED (ENOSYS) or
 * ORVANE_IO_ERROR. A null path gives 0 with status 0. */
ORVANE_EXPORT int64_t UnixOrvane_getFreeSpace(const char *path, int *status,
                                              int *errnum) ORVANE_NOEXCEPT;
/* Total bytes of the file system holding path. 0 after a failure. */
ORVANE_EXPORT int64_t UnixOrvane_getFileSystemSize(const char *path, int *status,
                                                   int *errnum) ORVANE_NOEXCEPT;

ORVANE_END_DECLS

#endif
