#pragma once

#include <cstdint>
#include <vector>

#include "core/kkval.h"
#include "template/directive_runner.h"
#include "template/run_template.h"
#include "template/variable_source.h"

namespace brevano {

// The pieces of a template in the order the tokenizer made them: each
// stretch of text and each token, a token with the position after it (for
// error messages); kept by an interpreter told to record instead of run.
struct template_recording {
    struct step {
        template_item item;
        bool token;
        int32_t line, column;
    };
    std::vector<step> steps;
    // False when the template held text that a run passes on in pieces as it
    // reads it (a megabyte without a "<"): such a template is run as read.
    bool whole = true;
};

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
