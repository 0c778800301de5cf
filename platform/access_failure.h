#pragma once

// Why the system refuses an access to a path, in its own words: the text of
// its error code ("No such file or directory", "Permission denied"). A build
// answers a result code without the cause; the command line asks here
// afterwards, so that its message can name the reason. Paths are in the
// system's native form. Each answers an empty text when the access would
// succeed now.

#include <string>

namespace brevano {

std::string folder_read_failure(const std::string& path);
std::string file_read_failure(const std::string& path);
// Creating path, or replacing the file there.
std::string file_create_failure(const std::string& path);

}  // namespace brevano
