/* Exception kinds: the class of failure that Orvane_ThrowException raises,
 * and the status values that the Unix-layer functions report. */
#ifndef ORVANE_EXCEPTIONS_H
#define ORVANE_EXCEPTIONS_H

#define ORVANE_ACCESS_DENIED  1 /* com/tarn/io/file/exception/AccessDeniedException */
#define ORVANE_FILE_NOT_FOUND 2 /* com/tarn/io/file/exception/FileNotFoundException */
#define ORVANE_IO_ERROR       3 /* com/tarn/io/file/exception/OrvaneIOException */
#define ORVANE_INVALID_USER   4 /* com/tarn/io/file/exception/InvalidUserException */
#define ORVANE_INVALID_GROUP  5 /* com/tarn/io/file/exception/InvalidGroupException */
#define ORVANE_NOT_SUPPORTED  6 /* com/tarn/io/file/exception/NotSupportedException */
#define ORVANE_OUT_OF_MEMORY  7 /* java/lang/OutOfMemoryError */

#endif
