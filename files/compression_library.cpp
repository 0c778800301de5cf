/*
 * Checks that every entry point the program needs from the compression library resolves, and keeps
 * the result in one flag. The no-argument binding picks the source: the program's own linked
 * functions, or a library file opened at run time. Both paths end in the lookup overload, which
 * clears the flag, asks for each name in turn, and sets the flag only when all of them answer
 * non-null. The flag is cleared again on a failed open and by unbinding, which also closes the
 * run-time library.
 */
#include "files/compression_library.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstring>

#include "platform/dynamic_library.h"
#include "platform/library_file_access.h"

namespace brevano {

// Its size is fixed by compression_entry_point_count in the header. A name added here also needs a
// row in the linked table below; without one, linked_entry_point answers null and every linked
// binding fails.
const char* const compression_entry_points[compression_entry_point_count] = {
    "deflate",         "deflateEnd",          "crc32",
    "deflateInit2_",   "gzread",              "gzwrite",
    "gzclose",         "gzopen",              "compress",
    "uncompress",      "unzOpen",             "unzGetCurrentFileInfo",
    "unzGoToNextFile", "unzGoToFirstFile",    "unzGetGlobalComment",
    "unzGetGlobalInfo", "unzClose",           "zipOpen",
    "zipOpenNewFileInZip", "zipWriteInFileInZip", "zipCloseFileInZip",
    "zipClose",
};

namespace {

// True only after a lookup answered every name; read by compression_library_bound.
bool bound = false;

// The library file bound at start-up where it is separate from the program.
dynamic_library& separate_library() {
    // A function-local static, built on first use and shared by binding and unbinding.
    static dynamic_library library;
    return library;
}

template <typename F>
void* address_of(F* function) {
    // Gives every entry, linked or looked up at run time, the same untyped pointer type, so both
    // sources fit entry_point_lookup.
    return reinterpret_cast<void*>(function);
}

// The library is linked in: its entry points are the program's own.
void* linked_entry_point(const char* name) {
    struct entry {
        const char* name;
        void* address;
    };
    static const entry linked[] = {
        {"deflate", address_of(&deflate)},
        {"deflateEnd", address_of(&deflateEnd)},
        {"crc32", address_of(&crc32)},
        {"deflateInit2_", address_of(&deflateInit2_)},
        {"gzread", address_of(&gzread)},
        {"gzwrite", address_of(&gzwrite)},
        {"gzclose", address_of(&gzclose)},
        {"gzopen", address_of(&gzopen)},
        {"compress", address_of(&compress)},
        {"uncompress", address_of(&uncompress)},
        {"unzOpen", address_of(&unzOpen)},
        {"unzGetCurrentFileInfo", address_of(&unzGetCurrentFileInfo)},
        {"unzGoToNextFile", address_of(&unzGoToNextFile)},
        {"unzGoToFirstFile", address_of(&unzGoToFirstFile)},
        {"unzGetGlobalComment", address_of(&unzGetGlobalComment)},
        {"unzGetGlobalInfo", address_of(&unzGetGlobalInfo)},
        {"unzClose", address_of(&unzClose)},
        {"zipOpen", address_of(&zipOpen)},
        {"zipOpenNewFileInZip", address_of(&zipOpenNewFileInZip)},
        {"zipWriteInFileInZip", address_of(&zipWriteInFileInZip)},
        {"zipCloseFileInZip", address_of(&zipCloseFileInZip)},
        {"zipClose", address_of(&zipClose)},
    };
    // Matches by exact, case-sensitive name; an unknown name answers null.
    for (const entry& e : linked)
        if (std::strcmp(e.name, name) == 0) return e.address;
    return nullptr;
}

}  // namespace

bool bind_compression_library() {
    if (!compression_library_is_separate()) return bind_compression_library(linked_entry_point);
    dynamic_library& library = separate_library();
    if (!library.open(compression_library_file())) {
        bound = false;
        return false;
    }
    // On failure the opened file is closed again; the flag is already false, set by the overload.
    if (!bind_compression_library([&library](const char* name) { return library.symbol(name); })) {
        library.close();
        return false;
    }
    return true;
}

bool bind_compression_library(const entry_point_lookup& lookup) {
    // Cleared first, so a lookup that fails partway leaves nothing bound.
    bound = false;
    for (const char* name : compression_entry_points)
        if (!lookup(name)) return false;
    bound = true;
    return true;
}

void unbind_compression_library() {
    bound = false;
    separate_library().close();
}

bool compression_library_bound() { return bound; }

}  // namespace brevano
