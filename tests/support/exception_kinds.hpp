// The exception kinds as Java receives them (class and default text), and the
// natives' own messages that tests of more than one layer expect.
#pragma once

namespace orvane_test {

struct Kind {
    const char *java_class;  // dotted
    const char *default_text;
};

inline constexpr Kind ACCESS_DENIED{
    "com.tarn.io.file.exception.AccessDeniedException",
    "The current user does not have sufficient authority to perform the requested operation."};
inline constexpr Kind FILE_NOT_FOUND{
    "com.tarn.io.file.exception.FileNotFoundException",
    "The file referenced by this object does not appear to reside on disk."};
inline constexpr Kind IO_ERROR{
    "com.tarn.io.file.exception.OrvaneIOException",
    "An unknown File IO error has occurred.  Please consult up the ERRNO value for your OS."};
inline constexpr Kind INVALID_USER{"com.tarn.io.file.exception.InvalidUserException",
                                   "A file was attempted to be assigned to an invalid user."};
inline constexpr Kind INVALID_GROUP{"com.tarn.io.file.exception.InvalidGroupException",
                                    "A file was attempted to be assigned to an invalid group."};
inline constexpr Kind NOT_SUPPORTED{
    "com.tarn.io.file.exception.NotSupportedException",
    "The filesystem operation attempted is not supported by the underlying operating-system "
    "file-system."};
inline constexpr Kind OUT_OF_MEMORY{
    "java.lang.OutOfMemoryError",
    "The operating system refused to allocate any more memory to the current process.  Please "
    "free up or add memory to the system."};
// Any kind outside 1 to 7: the general class with the generic text.
inline constexpr Kind GENERIC{
    "com.tarn.io.file.exception.OrvaneIOException",
    "An unknown or unexpected file I/O error has occurred.  Please consult the ERRNO value for "
    "your operating-system."};

// The status query's messages.
inline constexpr const char *NULL_PATH = "filename passed in was NULL.";
inline constexpr const char *NOT_FOUND =
    "File does not exist on system or the file name was too long.";
inline constexpr const char *QUERY_DENIED =
    "Could not query file for information.  Permission denied.";
inline constexpr const char *UNKNOWN_ERROR = "Unknown system error occured.";
inline constexpr const char *LINK_NOT_FOUND =
    "Symlink does not exist on system or the symlink name was too long.";

// The space queries' messages.
inline constexpr const char *SPACE_NOT_FOUND =
    "The path does not exist on the system or the path was too long.";
inline constexpr const char *SPACE_DENIED =
    "Could not access denoted path for space determination.  Permission denied.";
inline constexpr const char *SPACE_UNEXPECTED =
    "An unexpected OS error occurred while performing the operation.  Please refer to the "
    "system errno table for specifics.";

// The mount list's message when the list cannot be made.
inline constexpr const char *MOUNT_LIST_FAILED =
    "There was a problem with querying the OS for mount entries.  A list could not be "
    "determined.  IO error.";

}  // namespace orvane_test
