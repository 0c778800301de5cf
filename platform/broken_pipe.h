#pragma once

namespace brevano {

// A reader that goes away (a pipe closed early) makes writing to it fail
// like any other failed write, instead of ending the process at once.
void ignore_broken_pipe();

}  // namespace brevano
