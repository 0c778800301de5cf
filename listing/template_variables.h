#pragma once

#include "core/kkhash_array.h"
#include "files/file_tree.h"
#include "listing/listing_parameters.h"

namespace brevano {

// Fills store with the 62 template variables of a listing of the ordered
// tree (with its end markers), as lists of values: the all, files and
// folders families of parallel lists, the three row lists and the single
// values. A listing itself reads them from its rows (listing_rows) without
// making the lists.
void build_template_variables(const kkfile_tree& tree, const listing_parameters& p, kkhash_array& store);

}  // namespace brevano
