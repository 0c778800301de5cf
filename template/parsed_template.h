#pragma once

#include "core/kkval.h"
#include "template/template_types.h"
#include "template/variable_source.h"

namespace brevano {

// A template read and tokenized once and then run over any number of
// variable sources (one listing per folder), each run giving exactly the
// output and the result that running the template as it is read gives.
class parsed_template {
public:
    // Reads the whole template through read. False when it could not be
    // read to its end, or it is one that only a run as it is read gives
    // exactly (it ends the read early or holds a megabyte of plain text):
    // the caller then runs it as it reads it.
    bool read(const template_reader& read);
    bool ready() const { return ready_; }
    // Runs the template read over variables, handing every piece of output
    // to copy as it is made; answers as run_template_copying does.
    int run(const variable_source& variables, const template_copier& copy) const;

private:
    template_recording recording_;
    kkval tail_ = "";  // the text after the last token
    bool ready_ = false;
};

}  // namespace brevano
