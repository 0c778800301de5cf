#pragma once

#include <minizip/ioapi.h>

namespace brevano {

// File functions for the zip reader that read through a large cache. Listing
// an archive seeks and reads a few bytes per entry of its directory; served
// from memory, a seek is an assignment instead of a system call or two.
// Files are opened and read by the program's own file calls underneath.
// One object serves any number of archives opened with it, and must outlive
// them.
class cached_zip_io {
public:
    cached_zip_io();
    cached_zip_io(const cached_zip_io&) = delete;
    cached_zip_io& operator=(const cached_zip_io&) = delete;

    // For unzOpen2_64.
    zlib_filefunc64_def* functions() { return &cached_; }
    // The stream of the archive last opened with these functions (null when
    // it did not open), for a reader that takes bytes of it directly.
    voidpf opened() const { return opened_; }

private:
    static voidpf ZCALLBACK open_stream(voidpf opaque, const void* filename, int mode);

    zlib_filefunc64_def plain_;
    zlib_filefunc64_def cached_;
    voidpf opened_ = nullptr;
};

}  // namespace brevano
