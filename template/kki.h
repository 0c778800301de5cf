#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/kkarr.h"
#include "core/kkhash_array.h"
#include "core/kkval.h"
#include "markup/kksgml.h"

namespace brevano {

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
//
// Only the outermost block at each level is handled here: its body is
// recorded and evaluated afterwards by a fresh interpreter, which handles the
// next level the same way. Those evaluations run one after another from an
// explicit list, never by recursion, so nesting depth costs heap, not stack.
class kki : public kksgml {
public:
    // Directive codes as held in the keyword map.
    enum directive : int32_t { echo = 2, for_block = 3, endfor = 4, if_block = 5, else_block = 6, endif = 7 };
    // Where text and passed-on directives go.
    enum route_mode : int32_t { discard_mode = 0, capture_mode = 1, output_mode = 2 };
    // Result of parse() for a template that ended inside an open block.
    static constexpr int ended_in_block = 3;

    // Receives each piece of output as it is made; it may take the text.
    using output_sink = std::function<void(kkval& chunk)>;

    kki();
    ~kki() override;

    // The variables: name to array of values; read only, not owned.
    void set_store(const kkhash_array* store) { store_ = store; }
    void set_loop_index(int32_t index) { loop_index_ = index; }
    // Output made so far, in order, unless a sink takes it.
    kkarr& output() { return output_; }
    // Hands every piece of output to sink at once instead of keeping it in
    // the output list, so that a long loop needs no buffer for its output.
    void set_output_sink(output_sink sink) { sink_ = std::move(sink); }

    int parse();

protected:
    int on_input_end() override;
    int on_text() override;
    int on_token() override;

private:
    struct block_run;

    explicit kki(kki* root);
    void start_over(int32_t loop_index);
    void run_directive(int32_t code, const kkval* var);
    void route(kkval& text);
    void emit(kkval& chunk);
    void report_error();
    kkarr* look_up(const kkval* var) const;
    kkval& current_element(kkarr& values) const;
    // Sets up the evaluation of the recorded block; false when there is
    // nothing to evaluate.
    bool block_pending(int32_t passes, bool loop);
    void end_block();
    void run_pending_blocks();

    kkarr output_;
    output_sink sink_;
    kki* root_;  // where output goes: the interpreter the caller runs
    const kkhash_array* store_ = nullptr;
    int32_t loop_index_ = 0;
    kkarr* loop_array_ = nullptr;
    int32_t if_depth_ = 0;
    int32_t for_depth_ = 0;
    int32_t mode_ = output_mode;
    kkarr capture_;
    int32_t pending_passes_ = 0;  // of the block whose evaluation stopped parse()
    bool pending_loop_ = false;
};

}  // namespace brevano
