#pragma once

// The desktop entry files (.desktop) that stand for shortcuts here: a group
// "[Desktop Entry]" of key=value lines. Values escape a backslash, line
// breaks and tabs; the command line of Exec quotes its words on top of that,
// so that no word can turn into a field code, a second word or anything a
// command interpreter would act on.

#include <map>
#include <string>
#include <vector>

namespace brevano {
namespace posix {

// One word of an Exec line, quoted where it needs to be.
std::string exec_word(const std::string& word);
// The words of an Exec line (after the value's own escapes are undone), with
// quotes and "%%" undone.
std::vector<std::string> exec_words(const std::string& exec);

// A value with its backslashes, line breaks and tabs escaped, and back.
std::string escape_entry_value(const std::string& value);
std::string unescape_entry_value(const std::string& value);

// The keys of the "[Desktop Entry]" group of a file, values unescaped; false
// when the file cannot be read or has no such group.
bool read_desktop_entry(const std::string& path, std::map<std::string, std::string>& out);

// A local path as a file URL (bytes outside the unreserved set
// percent-encoded), and back; file_url_path is false for anything but a
// file URL.
std::string file_url(const std::string& absolute_path);
bool file_url_path(const std::string& url, std::string& out);

}  // namespace posix
}  // namespace brevano
