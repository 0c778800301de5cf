#pragma once

// When listings are written one per folder, each folder the run writes into
// keeps a small record of the listing file it wrote there: which file it is
// (volume and file number), its size and the time of its last write. Only a
// record that belongs to the user running counts, and only its owner may
// write it. A later
// run replaces a file of the output name only when it is still that very
// file, so a page the user put there, or changed since, is never lost; the
// run skips such a folder and reports it instead. The record itself and the
// listing it names are never listed.

#include <string>

#include "platform/folder_access.h"

namespace brevano {

extern const char* const listing_record_name;

// The record of one folder, read once when made.
class listing_record {
public:
    // Reads the record in f (not owned: it must stay open while this is
    // used).
    explicit listing_record(os::folder_handle f);

    // Whether the record may be written: there is none yet, or the file of
    // its name is a record.
    bool usable() const { return usable_; }
    // Whether the record names found as the listing written under name.
    bool names(const std::string& name, const os::file_identity& found) const;
    // Notes in the record that the listing written is to be under name, in
    // place of previous (when not null), which the record names too until
    // the next listing under that name; the record file is replaced whole.
    // False when it cannot be written.
    bool note_written(const std::string& name, const os::file_identity* previous, const os::file_identity& written);

private:
    os::folder_handle folder_;
    std::string text_;     // as read, when it is a record
    bool read_ = false;    // the file of the record's name is a record
    bool usable_ = false;
};

}  // namespace brevano
