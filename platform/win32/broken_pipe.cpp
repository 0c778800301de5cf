#include "platform/broken_pipe.h"

namespace brevano {

// Windows reports a closed pipe as a failed write already.
void ignore_broken_pipe() {}

}  // namespace brevano
