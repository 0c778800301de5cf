#pragma once

#include <string>
#include <vector>

namespace brevano {
namespace posix {

// Splits a Windows-style command line into its words: blanks and tabs
// separate them, double quotes keep blanks inside one word and are dropped.
// Nothing else has a meaning: no variables, no globbing, no separators of
// commands, so a word reaches the program exactly as it was written.
std::vector<std::string> command_line_words(const std::string& line);

// The words written back as a line that command_line_words splits into the
// same words: a word that holds a blank or is empty goes in double quotes.
// A word holding a double quote cannot be written so and is kept as it is.
std::string command_line_of(const std::vector<std::string>& words);

}  // namespace posix
}  // namespace brevano
