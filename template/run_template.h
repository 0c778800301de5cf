#pragma once

#include <cstdint>
#include <functional>

#include "core/kkhash_array.h"
#include "core/kkval.h"
#include "template/variable_source.h"

namespace brevano {

class kki;

// Templates are read in pieces of this many bytes.
constexpr int32_t template_piece_bytes = 8092;

// Reads the next piece of a template, at most max_bytes, into piece, which
// then holds exactly the bytes read. Answers their number, 0 at the end of
// the template, or a negative number when reading failed.
using template_reader = std::function<int32_t(kkval& piece, int32_t max_bytes)>;
// Receives one piece of output as a string; it may take the text.
using template_writer = std::function<void(kkval& chunk)>;
// Receives one piece of output to copy at once: the text is only lent.
using template_copier = std::function<void(const kkval& chunk)>;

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
