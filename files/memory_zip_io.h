#pragma once

#include <minizip/ioapi.h>

#include <string_view>

namespace brevano {

// File functions for the zip reader over bytes already in memory: an
// archive is read in place, with no file in between. The bytes must outlive
// every archive opened with these functions; the name given to the reader's
// open call is not used.
class memory_zip_io {
public:
    explicit memory_zip_io(std::string_view bytes);
    memory_zip_io(const memory_zip_io&) = delete;
    memory_zip_io& operator=(const memory_zip_io&) = delete;

    // For unzOpen2_64.
    zlib_filefunc64_def* functions() { return &functions_; }
    // The stream of the archive last opened with these functions (null when
    // it did not open), for a reader that takes bytes of it directly.
    voidpf opened() const { return opened_; }

private:
    static voidpf ZCALLBACK open_stream(voidpf opaque, const void* filename, int mode);

    std::string_view bytes_;
    zlib_filefunc64_def functions_;
    voidpf opened_ = nullptr;
};

}  // namespace brevano
