#include "template/run_template.h"

#include "template/kki.h"

namespace brevano {

int run_template(const kkhash_array& store, const template_reader& read,
                 const template_writer& write) {
    const store_variables variables(store);
    return run_template(variables, read, write);
}

int run_template(const variable_source& variables, const template_reader& read,
                 const template_writer& write) {
    // The interpreter lends out text it may need again (a loop's block is
    // output once per pass), so the writer gets its own copy, in a buffer
    // that is reused as long as the writer leaves it.
    kkval lent = "";
    return run_template_copying(variables, read, [&write, &lent](const kkval& chunk) {
        kkchar& bytes = lent.bytes();
        bytes.set_length(0);
        bytes.append(chunk.text(), chunk.length());
        write(lent);
    });
}

int run_template_copying(const variable_source& variables, const template_reader& read,
                         const template_copier& copy) {
    kki interpreter;
    interpreter.set_variables(&variables);
    interpreter.set_output_sink(copy);
    return feed_template(interpreter, read);
}

int feed_template(kki& interpreter, const template_reader& read) {
    bool read_failed = false;
    int result;
    do {
        kkval piece = "";
        const int32_t n = read(piece, template_piece_bytes);
        if (n > 0) {
            interpreter.feed(piece);
        } else {
            // a read error ends the run like the end of the template would
            read_failed = n < 0;
            interpreter.set_input_final(true);
        }
        result = interpreter.parse();
        interpreter.release_all_consumed();
    } while (result == kksgml::need_more_input);
    return read_failed ? template_read_failed : result;
}

}  // namespace brevano
