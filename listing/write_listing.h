#pragma once

#include "files/file_tree.h"
#include "listing/listing_parameters.h"

namespace brevano {

// The second half of a build: turns the ordered tree into the template
// variables, creates the output file p.save, runs the template
// p.data_folder\p.template_name over the variables and writes its output.
// Gives build_ok, build_output_failed (nothing created),
// build_template_missing (the output is left empty) or
// build_template_unreadable (a read error part-way through the template).
// The tree is emptied once the output is written.
int write_listing(kkfile_tree& tree, const listing_parameters& p);

}  // namespace brevano
