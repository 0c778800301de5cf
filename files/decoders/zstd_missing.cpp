#include "files/stream_decoder.h"

namespace brevano {

// This build has no zstd library: the kind is reported as not available.
std::unique_ptr<stream_decoder> make_zstd_decoder() { return nullptr; }

}  // namespace brevano
