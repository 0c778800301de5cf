/*
 * Builds the source_status for a failed read of path: the given code, the path in the system's
 * form, and the system's reason for that same converted path, which is why the path is set first.
 */
#include "files/source_status.h"

#include "core/kkval.h"
#include "platform/access_failure.h"
#include "platform/library_file_access.h"

namespace brevano {

source_status file_source_failure(const kkval& path, source_code code) {
    source_status status;
    status.code = code;
    status.path = native_file_name(path.text());
    status.system_error = file_read_failure(status.path);
    return status;
}

}  // namespace brevano
