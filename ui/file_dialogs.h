#pragma once

#include <vector>

#include "core/kkval.h"
#include "ui/forms/toolkit.h"

namespace brevano {

// The open and save dialog as a set of values: callers assign the fields,
// run it and read path and name_offset. The object keeps its fields from one
// run to the next.
class win_open_save_dialog {
public:
    explicit win_open_save_dialog(forms::toolkit& kit) : toolkit_(kit) {}

    void SetOverwritePrompt() { options.overwrite_prompt = true; }
    bool ShowOpen() { return run(false); }
    bool ShowSave() { return run(true); }

    kkval path = kkval("");
    int name_offset = -1;  // where the file name starts in path; -1 after a cancelled run
    std::vector<forms::file_filter> filters;
    kkval default_ext = kkval("");
    kkval initial_name = kkval("");
    kkval initial_dir = kkval("");
    kkval title = kkval("");
    forms::handle owner = nullptr;
    forms::file_dialog_options options;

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

private:
    forms::toolkit& toolkit_;
};

// The folder a dialog opens in: trailing backslashes removed, a bare drive
// ("C:") given its root backslash.
kkval dialog_folder(const kkval& dir);

}  // namespace brevano
