#include "template/parsed_template.h"

#include "template/directive_runner.h"
#include "template/kki.h"
#include "template/run_template.h"

namespace brevano {

bool parsed_template::read(const template_reader& read) {
    recording_ = template_recording{};
    tail_ = "";
    kki tokenizer;
    tokenizer.set_recording(&recording_);
    tokenizer.set_output_sink([this](const kkval& chunk) { tail_.concat(chunk); });
    ready_ = feed_template(tokenizer, read) == kksgml::input_ended && recording_.whole;
    return ready_;
}

int parsed_template::run(const variable_source& variables, const template_copier& copy) const {
    template_output out;
    out.sink = copy;
    directive_runner runner(&variables, &out);
    for (const template_recording::step& step : recording_.steps) {
        // the runner may keep the item it runs, and notes on it what the
        // variables gave: each run gets a fresh copy
        template_item item = step.item;
        if (step.token) runner.set_position(step.line, step.column);
        if (runner.run(item, -1)) runner.evaluate_pending_block();
    }
    // text at the end of a template reaches the output whatever the mode
    out.emit_copy(tail_);
    out.flush();
    return runner.mode() == output_mode ? kksgml::input_ended : kki::ended_in_block;
}

}  // namespace brevano
