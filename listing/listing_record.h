#pragma once

// When listings are written one per folder, each folder the run writes into
// keeps a small record of the listing file it wrote there: which file it is
// (volume and file number), its size and the time of its last write. A later
// run replaces a file of the output name only when it is still that very
// file, so a page the user put there, or changed since, is never lost; the
// run skips such a folder and reports it instead. The record itself and the
// listing it names are never listed.

#include <string>

#include "platform/folder_access.h"

namespace brevano {

extern const char* const listing_record_name;

// Whether the record in f may be written: there is none yet, or the file of
// its name is a record.
bool listing_record_usable(os::folder_handle f);
// Whether the record in f names found as the listing written under name.
bool recorded_as_written(os::folder_handle f, const std::string& name,
                         const os::file_identity& found);
// Notes in the record of f that the listing under name is now written; the
// record is replaced whole. False when it cannot be written.
bool record_written(os::folder_handle f, const std::string& name, const os::file_identity& written);

}  // namespace brevano
