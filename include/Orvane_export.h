/* Export and linkage markers shared by every public header of the library. */
#ifndef ORVANE_EXPORT_H
#define ORVANE_EXPORT_H

#if defined(__GNUC__)
#define ORVANE_EXPORT __attribute__((visibility("default")))
#else
#define ORVANE_EXPORT
#endif

#ifdef __cplusplus
#define ORVANE_NOEXCEPT    noexcept
#define ORVANE_BEGIN_DECLS extern "C" {
#define ORVANE_END_DECLS   }
#else
#define ORVANE_NOEXCEPT
#define ORVANE_BEGIN_DECLS
#define ORVANE_END_DECLS
#endif

#endif
