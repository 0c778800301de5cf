/*
 * Fills the store by building the listing's rows for the tree and parameters and letting them
 * produce their lists.
 */
#include "listing/template_variables.h"

#include "listing/listing_rows.h"

namespace brevano {

void build_template_variables(const kkfile_tree& tree, const listing_parameters& p, kkhash_array& store) {
    listing_rows(tree, p).fill(store);
}

}  // namespace brevano
