#pragma once

#include <string>

#include "core/kkval.h"

namespace brevano {

// The most of a README that is read; the rest is left out, and the page says so.
constexpr int readme_read_limit = 256 * 1024;

// A folder's README as HTML for above its rows: README.md as CommonMark
// (raw HTML in it is left out, never passed into the page), or README.txt
// or README as preformatted, escaped text; the first of them that is a file.
// A README that is a link leading out of top (the listed source) is not
// read, and a note says why; a folder under one of these names is passed
// over. Empty when the folder has none. Both paths in the system's form
// ("\" separators).
kkval folder_readme_html(const std::string& folder, const std::string& top);

}  // namespace brevano
