/*
 * Streams a gzip file through zlib into a target file in fixed chunks, and on success copies the
 * source's file times onto the target.
 */
#include "files/gunzip_to_file.h"

#include "core/kkval.h"
#include "files/file_io.h"
#include "platform/library_file_access.h"

#include <zlib.h>

namespace brevano {

namespace {

constexpr int chunk_size = 0x4000;

struct gzip_closer {
    gzFile file;
    ~gzip_closer() {
        if (file) gzclose(file);
    }
};

}  // namespace

bool gunzip_to_file(const kkval& source, const kkval& target) {
    file_handle out = open_file(target, "w+");
    if (out == invalid_file_handle) return false;

    bool ok = true;
    {
        // The closer ends the zlib stream whenever this block is left, before the target is closed
        // below.
        gzip_closer in{gzopen(native_file_name(source.text()).c_str(), "rb")};
        if (!in.file) ok = false;
        kkval buffer;
        for (bool first = true; ok; first = false) {
            buffer.bytes().set_length(chunk_size);
            int n = gzread(in.file, buffer.bytes().data(), chunk_size);
            // zlib passes anything that is not gzip through unchanged; an
            // empty file counts as such
            if (first && gzdirect(in.file)) ok = false;
            // n is 0 at the end of the data and negative on a read error; both end the copy
            // without failing it.
            if (!ok || n < 1) break;
            if (write_bytes(buffer, n, out) != n) ok = false;
        }
    }
    close_file(out);
    if (ok) copy_file_times(source.text(), target.text());
    return ok;
}

}  // namespace brevano
