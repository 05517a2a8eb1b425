/* Control of the test build of the library whose malloc, calloc, free and
 * statfs64 calls go through the wrappers of forced_failures.cpp (-Wl,--wrap).
 * Only the library's own calls are wrapped, never the JVM's. */
#ifndef FILESYS_FORCED_FAILURES_H
#define FILESYS_FORCED_FAILURES_H

#ifdef __cplusplus
extern "C" {
#endif

/* Counting starts afresh; the nth allocation (malloc or calloc) from now
 * fails (0: none fails). */
void forced_malloc_reset(long fail_nth);
/* Allocations since the reset, the failed one included. */
long forced_malloc_calls(void);
/* Blocks handed out since the reset and not yet freed. */
long forced_malloc_live(void);

/* Every statfs64 of the library reports f_bsize as this many times its real
 * value, as a FUSE file system reports a large transfer size beside the
 * block counts' fragment size (1: the real value). */
void forced_statfs_bsize_factor(long factor);

#ifdef __cplusplus
}
#endif

#endif
