/*
 * Splits a command line into words and joins words back into a line, using only blanks, tabs and
 * double quotes. The two functions are inverses for any word without a double quote.
 */
#include "shell/posix/command_line_words.h"

namespace brevano {
namespace posix {

// Example: a "b c"d gives "a" and "b cd". A quote sets in_word, so "" gives one empty word, and a
// quote inside a word only toggles blanks into text.
std::vector<std::string> command_line_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// Example: the words a and "" (empty) give a "", which splits back into the same two words.
std::string command_line_of(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty()) line += ' ';
        const bool needs_quotes = w.empty() || w.find_first_of(" \t") != std::string::npos;
        if (needs_quotes) line += '"';
        line += w;
        if (needs_quotes) line += '"';
    }
    return line;
}

}  // namespace posix
}  // namespace brevano
