#pragma once

#include <cstdint>

#include "core/kkhash_array.h"
#include "template/template_types.h"
#include "template/variable_source.h"

namespace brevano {

class kki;

// Result of run_template when the template could not be read to its end;
// the output made from what was read has been written.
constexpr int template_read_failed = -1;

// Runs a template over a store of variables: reads it piece by piece, and
// hands every piece of output to write as soon as it is made, so that
// neither the template nor the output is ever held whole. Answers the
// interpreter's final result (2, or 3 when the template ended inside an open
// block), or template_read_failed.
int run_template(const variable_source& variables, const template_reader& read,
                 const template_writer& write);
// The same for a destination that copies each piece as it comes, which saves
// the copy a writer that may take the text needs.
int run_template_copying(const variable_source& variables, const template_reader& read,
                         const template_copier& copy);
// The same over a store of lists.
int run_template(const kkhash_array& store, const template_reader& read,
                 const template_writer& write);
// Reads the whole template through read into an interpreter that is set
// up, parsing each piece as it comes; answers as run_template does.
int feed_template(kki& interpreter, const template_reader& read);

}  // namespace brevano
