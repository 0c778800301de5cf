#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/kkarr.h"
#include "core/kkhash_array.h"
#include "core/kkval.h"
#include "markup/kksgml.h"
#include "template/variable_source.h"

namespace brevano {

class directive_runner;
struct template_output;
struct template_recording;

// The KKI template interpreter. A template is text in which directives,
// written as comments that begin with "<!--#", insert variable values
// (echo), repeat a block once per element of a variable (for ... endfor) and
// choose between blocks (if ... else ... endif). Everything else is copied
// unchanged.
//
// Use: set the store, then feed the template in chunks, parse after each,
// release the consumed chunks and drain the output list front first, while
// parse answers 0; at the end set input final and parse once more. The
// final answer is 2, or 3 when the template ended inside an open block, or
// 1 when 16 MiB or more were queued at once.
class kki : public kksgml {
public:
    // Result of parse() for a template that ended inside an open block.
    static constexpr int ended_in_block = 3;

    // Receives each piece of output as it is made.
    using output_sink = std::function<void(const kkval& chunk)>;

    kki();
    ~kki() override;

    // The variables: name to array of values; read only, not owned. Set it
    // before the first parse.
    void set_store(const kkhash_array* store);
    // The variables from any source instead; not owned.
    void set_variables(const variable_source* variables);
    // Output made so far, in order, unless a sink takes it.
    kkarr& output() { return output_; }
    // Hands every piece of output to sink at once instead of keeping it in
    // the output list, so that a long loop needs no buffer for its output.
    void set_output_sink(output_sink sink);
    // Keeps every piece the tokenizer makes in recording, in order, instead
    // of running it (a template read once to be run many times); not owned.
    // Only the text after the last token is output.
    void set_recording(template_recording* recording) { recording_ = recording; }

    int parse();

protected:
    int on_input_end() override;
    int on_text() override;
    int on_token() override;

private:
    kkarr output_;
    std::unique_ptr<template_output> out_;
    std::unique_ptr<store_variables> store_;
    std::unique_ptr<directive_runner> runner_;
    template_recording* recording_ = nullptr;
};

}  // namespace brevano
