#include "ui/shell_open.h"

namespace brevano {

// Until the platform layer offers its shell operations, nothing can be
// opened; the windows then show their "Can't open" warnings.
bool open_with_shell(const kkval&) { return false; }

}  // namespace brevano
