#pragma once

namespace brevano {

// Whether a top-level window of this window class is open on the desktop
// (the forms of the program register their class as "T" and the form's
// name). Answers false where the desktop offers no such search.
bool window_class_open(const char* window_class);

}  // namespace brevano
