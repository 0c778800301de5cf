#include "template/kki.h"

#include <cstring>

#include "template/directive_runner.h"
#include "template/template_types.h"

namespace brevano {

namespace {

// parse() of the tokenizer stopped at the end of a block that must now be
// evaluated; never seen by callers.
constexpr int block_ready = 20000;

constexpr int32_t template_size_limit = 16777216;
constexpr int32_t directive_types = 1 << 13;  // comment directives only

// Text since the last token is normally passed on whole at the next "<";
// beyond this size it is passed on whenever the fed input is used up.
constexpr int32_t long_text_bytes = 1 << 20;

const kkhash& keywords() {
    static const kkhash map = [] {
        kkhash m;
        m.set("echo", int32_t{echo_code});
        m.set("for", int32_t{for_code});
        m.set("endfor", int32_t{endfor_code});
        m.set("if", int32_t{if_code});
        m.set("else", int32_t{else_code});
        m.set("endif", int32_t{endif_code});
        return m;
    }();
    return map;
}

// Keeps the value of the one attribute the directives read; a later "var"
// replaces an earlier one.
class var_attribute : public tag_attribute_sink {
public:
    explicit var_attribute(template_item& item) : item_(item) {}
    void set(kkval& name, kkval& value) override {
        if (name.length() == 3 && std::memcmp(name.bytes().data(), "var", 3) == 0) {
            item_.var.take(value);
            item_.has_var = true;
        }
    }

private:
    template_item& item_;
};

}  // namespace

kki::kki() : out_(std::make_unique<template_output>()) {
    set_size_limit(template_size_limit);
    set_enabled_types(kkval(directive_types));
    set_keep_text(kkval(true));
    out_->list = &output_;
    runner_ = std::make_unique<directive_runner>(nullptr, out_.get());
}

kki::~kki() = default;

void kki::set_store(const kkhash_array* store) {
    auto variables = store ? std::make_unique<store_variables>(*store) : nullptr;
    set_variables(variables.get());
    store_ = std::move(variables);
}

void kki::set_variables(const variable_source* variables) {
    runner_ = std::make_unique<directive_runner>(variables, out_.get());
}

void kki::set_output_sink(output_sink sink) { out_->sink = std::move(sink); }

int kki::parse() {
    for (;;) {
        const int r = kksgml::parse();
        if (r == need_more_input && !in_token() && runner_->mode() == output_mode &&
            token_text().length() >= long_text_bytes) {
            // A template may hold megabytes of text without a "<": pass it on
            // rather than hold it until the next token. Only a run as the
            // template is read does this, and only where it is outputting.
            if (recording_) recording_->whole = false;
            out_->emit(token_text());
            token_text().bytes().set_length(0);
        }
        if (r != block_ready) {
            out_->flush();  // all output of this parse reaches the sink now
            return r;
        }
        runner_->evaluate_pending_block();
    }
}

int kki::on_text() {
    if (token_text().length() > 0) {
        template_item item;
        item.bytes.take(token_text());
        if (recording_) {
            recording_->steps.push_back({std::move(item), false, 0, 0});
        } else {
            runner_->run(item, -1);
        }
    }
    return 0;
}

int kki::on_input_end() {
    out_->emit(token_text());
    token_text().bytes().set_length(0);
    mark_all_consumed();
    return runner_->mode() == output_mode ? input_ended : ended_in_block;
}

int kki::on_token() {
    template_item item;
    item.kind = template_item::passive;
    // "<>", "<!>" and "<!-->" end before their type is known; they pass as
    // text like directives with unknown keywords
    if (token_type() == comment_directive) {
        kkchar& bytes = token_text().bytes();
        kkval keyword;
        var_attribute var(item);
        parse_tag(bytes.data(), bytes.length() - 3, keyword, &var, true, true, false);
        if (const kkval* code = keywords().find(keyword)) {
            item.kind = template_item::directive;
            item.code = static_cast<int32_t>(code->as_int());
        }
    }
    item.bytes.take(token_text());
    if (recording_) {
        recording_->steps.push_back({std::move(item), true, line(), column()});
        return 0;
    }
    runner_->set_position(line(), column());
    if (runner_->run(item, -1)) {
        finish_token();
        return block_ready;
    }
    return 0;
}

}  // namespace brevano
