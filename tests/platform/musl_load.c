/* musl_load LIBRARY: built with musl's C library, loads LIBRARY (a glibc
 * build) with dlopen under musl's dynamic loader and calls its C functions:
 * the code-page converter, the mount list and the two space queries, each
 * checked against what the machine shows. Exit status 0 when all answer. */
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Each entry point is looked up by name first, and the run stops before any call if one is
   missing. After that a wrong answer is only counted, so one run reports them all and the count
   decides the exit status. These types must match the library's C signatures, because dlsym
   returns an untyped address and nothing checks the casts. */
typedef char *(*convert_fn)(char *, const char *, size_t, const char *, const char *);
typedef char *(*to_utf8_fn)(char *, const char *, size_t);
typedef char **(*mounts_fn)(int *);
typedef void (*free_mounts_fn)(char **);
typedef int64_t (*space_fn)(const char *, int *, int *);

static int failures;

static void check(int ok, const char *what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

/* Counts a missing symbol instead of exiting, so one run names them all; the caller must test
   failures before using a returned pointer. */
static void *need(void *lib, const char *name) {
    void *f = dlsym(lib, name);
    if (f == NULL) {
        fprintf(stderr, "FAILED: %s not found: %s\n", name, dlerror());
        ++failures;
    }
    return f;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: musl_load LIBRARY\n");
        return 2;
    }
    /* RTLD_NOW binds at load, so a function the library needs and musl lacks fails here, not in a
       later call. */
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (lib == NULL) {
        fprintf(stderr, "FAILED: dlopen: %s\n", dlerror());
        return 1;
    }
    convert_fn convert = (convert_fn)need(lib, "Orvane_stringConverter");
    to_utf8_fn to_utf8 = (to_utf8_fn)need(lib, "Orvane_stringConverterToUTF8");
    mounts_fn mounts = (mounts_fn)need(lib, "UnixOrvane_getMountList");
    free_mounts_fn free_mounts = (free_mounts_fn)need(lib, "UnixOrvane_freeMountList");
    space_fn free_space = (space_fn)need(lib, "UnixOrvane_getFreeSpace");
    space_fn size = (space_fn)need(lib, "UnixOrvane_getFileSystemSize");
    if (failures) return 1;

    /* musl's iconv between UTF-8 and ISO-8859-1, both ways. */
    char latin1[16], utf8[16];
    check(convert(latin1, "caf\xc3\xa9", sizeof latin1, "UTF-8", "ISO-8859-1") == latin1 &&
              strcmp(latin1, "caf\xe9") == 0,
          "UTF-8 to ISO-8859-1");
    check(convert(utf8, "caf\xe9", sizeof utf8, "ISO-8859-1", "UTF-8") == utf8 &&
              strcmp(utf8, "caf\xc3\xa9") == 0,
          "ISO-8859-1 to UTF-8");
    /* No setlocale call precedes this, so the startup "C" locale applies; ASCII text comes out
       unchanged. */
    check(to_utf8(utf8, "plain", sizeof utf8) == utf8 && strcmp(utf8, "plain") == 0,
          "the locale's code set to UTF-8");

    int status = -1;
    char **list = mounts(&status);
    int entries = 0, root = 0;
    /* A null pointer ends the list. A null list skips the loop and leaves root at 0, failing both
       checks below. */
    for (char **m = list; m != NULL && *m != NULL; ++m, ++entries)
        if (strcmp(*m, "/") == 0) root = 1;
    check(list != NULL && status == 0, "mount list");
    check(root, "/ in the mount list");
    free_mounts(list);

    /* Starting at -1 keeps a status the call never set from passing as 0. */
    int errnum = -1;
    status = -1;
    int64_t total = size("/", &status, &errnum);
    check(total > 0 && status == 0, "size of /");
    int64_t avail = free_space("/", &status, &errnum);
    /* Zero is accepted, since a full file system has no free space. */
    check(avail >= 0 && avail <= total && status == 0, "free space of /");
    total = size("/nonexistent/orvane", &status, &errnum);
    check(total == 0 && status != 0 && errnum == ENOENT,
          "size of a missing path fails with ENOENT");

    if (failures) return 1;
    printf(
        "%s under musl: converters, mount list (%d entries), size and free space of / answered\n",
        argv[1], entries);
    return 0;
}
