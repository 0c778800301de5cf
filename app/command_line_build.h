#pragma once

#include <string>
#include <vector>

namespace brevano {

// Runs the command line (the words after the program's name) and answers the
// exit status. Without options the first word names a settings file: the
// listing it describes is made and reported on standard output (the product
// title, then the build's result text, or "Can't read ... file."). With
// options the listing is described by them, from the defaults or from a
// settings file. Failures are also told on standard error, with the path
// concerned and the reason.
int run_command_line(const std::vector<std::string>& words);

}  // namespace brevano
