#include "files/stream_decoder.h"

namespace brevano {

// This build has no bzip2 library: the kind is reported as not available.
std::unique_ptr<stream_decoder> make_bzip2_decoder() { return nullptr; }

}  // namespace brevano
