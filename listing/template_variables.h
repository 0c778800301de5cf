#pragma once

#include "core/kkhash_array.h"
#include "files/file_tree.h"
#include "listing/listing_parameters.h"

namespace brevano {

// Walks the ordered tree (with its end markers) in pre-order and fills store
// with the 62 template variables of a listing: the all, files and folders
// families of parallel lists, the three row lists and the single values.
// The tree is used up: its entries without children are freed as their rows
// are made.
void build_template_variables(kkfile_tree& tree, const listing_parameters& p, kkhash_array& store);

}  // namespace brevano
