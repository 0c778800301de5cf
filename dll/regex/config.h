/* What the GNU regular-expression engine expects from a configured build,
   for mingw-w64. Single-threaded: every compiled pattern belongs to one
   caller at a time, and the program's own binding serialises the rest. */
#define _GNU_SOURCE 1
#define _REGEX_INCLUDE_LIMITS_H 1
#define GNULIB_REGEX_SINGLE_THREAD 1
#define HAVE_ISBLANK 1
#define HAVE_DECL_ISBLANK 1
#define HAVE_WCHAR_H 1
#define HAVE_WCTYPE_H 1
#define HAVE_ALLOCA 1
#include <stdbool.h>

#define _GL_ATTRIBUTE_MAYBE_UNUSED __attribute__ ((__unused__))
#define _GL_ATTRIBUTE_NONNULL(args) __attribute__ ((__nonnull__ args))
#define _GL_ATTRIBUTE_NODISCARD __attribute__ ((__warn_unused_result__))
#define _GL_ATTRIBUTE_PURE __attribute__ ((__pure__))
#define _GL_ATTRIBUTE_CONST __attribute__ ((__const__))
#define _GL_ATTRIBUTE_MALLOC __attribute__ ((__malloc__))
#define _GL_ATTRIBUTE_FALLTHROUGH __attribute__ ((__fallthrough__))
#define _GL_UNUSED __attribute__ ((__unused__))
