#include "files/stream_decoder.h"

namespace brevano {

// This build has no xz library: the kind is reported as not available.
std::unique_ptr<stream_decoder> make_xz_decoder() { return nullptr; }

}  // namespace brevano
