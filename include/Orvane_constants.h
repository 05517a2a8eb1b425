/* Buffer sizes shared by the natives and by native callers of the library. */
#ifndef ORVANE_CONSTANTS_H
#define ORVANE_CONSTANTS_H

/* A path buffer holds at most 4095 bytes of path and a terminating zero. */
#define ORVANE_PATH_BUFFER_SIZE 4096
/* A user or group name buffer holds at most 1023 bytes and a terminating zero. */
#define ORVANE_NAME_BUFFER_SIZE 1024
/* Buffer for the reentrant user and group database look-ups (getpwuid_r and
 * the like). The odd size is the one this header has always given native
 * callers, who may size their own buffers by it, so it stays. It is far above
 * what glibc suggests (sysconf(_SC_GETPW_R_SIZE_MAX) gives 1024) and holds a
 * group of several hundred members on the stack; a larger entry is read again
 * into a heap buffer (see unix/user_db.hpp). */
#define ORVANE_LOOKUP_BUFFER_SIZE 16768

#endif
