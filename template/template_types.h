#pragma once

// The types that the parts of the template interpreter hand one another: the
// items a template is tokenized into, their codes, the recorded stretches
// of them, where output goes, and how a template is read and its output
// written. Kept here so that each part includes the parts it uses and none
// includes back.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/kkarr.h"
#include "core/kkchar.h"
#include "core/kkval.h"
#include "template/variable_source.h"

namespace brevano {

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

// Directive codes, as the keyword map holds them.
enum directive_code : int32_t { echo_code = 2, for_code, endfor_code, if_code, else_code, endif_code };
// Where text and passed-on directives go.
enum route_mode : int32_t { discard_mode = 0, capture_mode = 1, output_mode = 2 };

// One piece of a template as the tokenizer found it: a stretch of text, a
// token passed on as text (an unknown directive, "<>", "<!>", "<!-->"), or a
// directive with its code and its var attribute.
struct template_item {
    enum kind_code : uint8_t { text, passive, directive };

    kind_code kind = text;
    int32_t code = 0;
    kkval bytes = "";  // the bytes exactly as read
    kkval var;
    bool has_var = false;
    // var as the variable source found it, once looked up; an item is run
    // over one source only
    bool var_known = false;
    variable_source::variable found = variable_source::missing;
    // line feeds in bytes, and the bytes after the last one
    int32_t lines = 0;
    int32_t tail = 0;

    void count_lines();
};

// Where output goes: the output list, one piece per chunk, or a sink. A
// sink gets the output gathered into pieces of about pending_bytes, since
// a listing's rows are made of many short texts and a call per text would
// cost more than the text itself; flush() hands on what is gathered.
struct template_output {
    static constexpr int pending_bytes = 1 << 16;

    template_output() = default;
    template_output(const template_output&) = delete;
    template_output& operator=(const template_output&) = delete;

    kkarr* list = nullptr;
    std::function<void(const kkval&)> sink;

    void emit(kkval& chunk);  // may take chunk's text
    void emit_copy(const kkval& chunk);
    void emit_bytes(const char* bytes, int n);
    // Element i of variable v; with a sink it is written straight into the
    // gathered output.
    void emit_element(const variable_source& variables, variable_source::variable v, int32_t i);
    void flush();

    kkval element = "";  // the text of the element being inserted

private:
    void flush_if_full() {
        if (gathered_.length() >= pending_bytes) flush();
    }

    kkval pending_ = "";  // gathered for the sink
    kkchar& gathered_ = pending_.bytes();
};

// A stretch of a template's recorded items: indices [begin, end).
struct item_range {
    int32_t begin, end;
};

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

}  // namespace brevano
