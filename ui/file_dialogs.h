#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/kkval.h"
#include "ui/forms/toolkit.h"

namespace brevano {

// The open and save dialog as a set of values: callers assign the fields,
// run it and read path and name_offset. The object keeps its fields from one
// run to the next.
class win_open_save_dialog {
public:
    explicit win_open_save_dialog(forms::toolkit& kit) : toolkit_(kit) {}

    void SetOverwritePrompt() { flags |= forms::dialog_overwrite_prompt; }
    bool ShowOpen() { return run(false); }
    bool ShowSave() { return run(true); }

    kkval path = kkval("");
    int name_offset = -1;  // where the file name starts in path; -1 after a cancelled run
    kkval filter = kkval("");  // description and patterns, each NUL-terminated, then one more NUL
    kkval default_ext = kkval("");
    kkval initial_name = kkval("");
    kkval initial_dir = kkval("");
    kkval title = kkval("");
    forms::handle owner = nullptr;
    std::uint32_t flags = forms::dialog_explorer;

private:
    bool run(bool save);
    forms::toolkit& toolkit_;
};

// The folder dialog: initial_dir is selected when it opens; path is the
// chosen folder, and stays as it was when the user cancels.
class win_dir_open_dialog {
public:
    explicit win_dir_open_dialog(forms::toolkit& kit) : toolkit_(kit) {}

    bool Browse();

    kkval path = kkval("");
    kkval initial_dir = kkval("");
    kkval title = kkval("");
    forms::handle owner = nullptr;
    std::uint32_t flags = 0;

private:
    forms::toolkit& toolkit_;
};

// The folder a dialog opens in: trailing backslashes removed, a bare drive
// ("C:") given its root backslash.
kkval dialog_folder(const kkval& dir);

// Builds a dialog filter list from description and pattern pairs.
kkval dialog_filter(std::initializer_list<const char*> texts);

}  // namespace brevano
