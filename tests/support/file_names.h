#pragma once

namespace brevano::test {

// True where a file name is any bytes but "/" and NUL (POSIX); false where
// the system keeps characters out of names and holds them as UTF-16
// (Windows).
bool names_take_any_byte();

}  // namespace brevano::test
