#include "template/run_template.h"

#include "template/kki.h"

namespace brevano {

int run_template(const kkhash_array& store, const template_reader& read,
                 const template_writer& write) {
    kki interpreter;
    interpreter.set_store(&store);
    interpreter.set_output_sink(write);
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
