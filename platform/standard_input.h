#pragma once

namespace brevano {

// Reads up to n bytes of the process's standard input, byte for byte (no
// line-end translation): the number read, 0 at its end, or -1 when the read
// failed.
int read_standard_input(char* buffer, int n);

}  // namespace brevano
