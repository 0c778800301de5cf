#pragma once

#include <string>

#include "listing/data_folder.h"

namespace brevano {

// The page --help prints: usage, every option of the table, the settings
// keys, the data folder in use and the exit statuses.
std::string help_text(const data_folder_search& data);
// What --version prints.
std::string version_text();
// The line that follows a usage error.
const char* help_hint();

}  // namespace brevano
