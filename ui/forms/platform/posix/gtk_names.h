#pragma once

// How the windows' names for things read in GTK: captions with "&" before
// the access key, shortcuts such as "Ctrl+M", and the pictures of the tool
// buttons.

#include <string>

namespace brevano::forms {

// The program's icon in the desktop's icon theme (installed with the package).
constexpr const char* program_icon_name = "brevano";

// "&File" -> "_File"; "&&" is a plain "&" and a "_" of the caption stays one.
std::string mnemonic_text(const std::string& caption);
// "Ctrl+Shift+M" -> "<Control><Shift>m", "F1" -> "F1"; "" for an empty text.
std::string accelerator_of(const std::string& shortcut);
// The icon of the desktop's theme that shows a tool button's picture.
const char* icon_name_of(const std::string& glyph);

}  // namespace brevano::forms
