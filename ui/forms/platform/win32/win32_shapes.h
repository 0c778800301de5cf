#pragma once

// The seam's neutral values in the shapes that Windows takes: the type list
// and the flags of the common file dialogs, and the date and time pickers'
// SYSTEMTIME.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/toolkit.h"

namespace brevano::forms {

// Each entry as its label and its patterns, each ended by a NUL, and one more
// NUL after the last; empty for no entries (the dialog then lists every file).
std::string filter_list(const std::vector<file_filter>& filters);

// The flags of an open or save dialog: always the Explorer style, and what
// the options ask for.
DWORD file_dialog_flags(const file_dialog_options& options);
// The options as the dialog left them: the user's "read-only" answer.
file_dialog_options options_after(const file_dialog_options& asked, DWORD flags);

// The local date and time of a moment in UTC seconds, as a picker takes it,
// and the moment of a picker's local date and time.
SYSTEMTIME system_time_of(std::int64_t utc);
std::int64_t utc_of_system_time(const SYSTEMTIME& local);

}  // namespace brevano::forms
