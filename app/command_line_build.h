#pragma once

#include "core/kkval.h"

namespace brevano {

// Makes the listing that the settings file describes, without a window, and
// reports on standard output: the product title, then the build's result
// text (or "Can't read ... file." when the settings cannot be read). The
// data folder is work_folder + "kkdata". Answers the exit status.
int command_line_build(const kkval& settings_path, const kkval& work_folder);

}  // namespace brevano
