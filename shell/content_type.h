#pragma once

#include "core/kkval.h"

namespace brevano {

// The content type the system records for the extension of file_name (the
// text from its last dot on; callers pass a bare file name or an extension
// with its dot). True when the system knows the extension; out then holds the
// type in lower case. False, with out empty, when there is no dot or no entry.
bool content_type_of(const kkval& file_name, kkval& out);

}  // namespace brevano
