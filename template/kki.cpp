#include "template/kki.h"

#include <climits>
#include <cstring>
#include <vector>

namespace brevano {

namespace {

// parse() of the tokenizer stopped at the end of a block that must now be
// evaluated; never seen by callers.
constexpr int block_ready = 20000;

constexpr int32_t template_size_limit = 16777216;
constexpr int32_t directive_types = 1 << 13;  // comment directives only

// Recorded text is gathered into chunks of about this size, so that a block
// is fed back as a few large pieces rather than one piece per directive.
constexpr int32_t recorded_chunk_bytes = 8092;

// Text since the last token is normally passed on whole at the next "<";
// beyond this size it is passed on whenever the fed input is used up.
constexpr int32_t long_text_bytes = 1 << 20;

const kkhash& keywords() {
    static const kkhash map = [] {
        kkhash m;
        m.set("echo", int32_t{kki::echo});
        m.set("for", int32_t{kki::for_block});
        m.set("endfor", int32_t{kki::endfor});
        m.set("if", int32_t{kki::if_block});
        m.set("else", int32_t{kki::else_block});
        m.set("endif", int32_t{kki::endif});
        return m;
    }();
    return map;
}

// Keeps the value of the one attribute the directives read; a later "var"
// replaces an earlier one.
class var_attribute : public tag_attribute_sink {
public:
    void set(kkval& name, kkval& value) override {
        if (name.length() == 3 && std::memcmp(name.bytes().data(), "var", 3) == 0) {
            value_.take(value);
            found_ = true;
        }
    }
    const kkval* value() const { return found_ ? &value_ : nullptr; }

private:
    kkval value_;
    bool found_ = false;
};

}  // namespace

// The evaluation of one recorded block: its passes run one after another in
// a child interpreter, fed from the owner's record.
struct kki::block_run {
    kki* owner;  // waits, inside its own parse, until the block is done
    std::unique_ptr<kki> child;
    int32_t passes;
    bool loop;
    int32_t pass = 0;
    bool started = false;  // a pass is under way
    bool resume = false;   // the child stopped for a block of its own, now done
};

kki::kki() : kki(this) { set_size_limit(template_size_limit); }

kki::kki(kki* root) : root_(root) {
    // a child reads only what its parent already holds in memory
    set_size_limit(INT32_MAX);
    set_enabled_types(kkval(directive_types));
    set_keep_text(kkval(true));
}

kki::~kki() = default;

void kki::start_over(int32_t loop_index) {
    restart();
    loop_index_ = loop_index;
    loop_array_ = nullptr;
    if_depth_ = for_depth_ = 0;
    mode_ = output_mode;
    capture_.clear();
}

int kki::parse() {
    for (;;) {
        const int r = kksgml::parse();
        if (r == need_more_input && !in_token() && mode_ == output_mode &&
            token_text().length() >= long_text_bytes) {
            // A template may hold megabytes of text without a "<": pass it on
            // rather than hold it until the next token.
            emit(token_text());
        }
        if (r != block_ready) return r;
        run_pending_blocks();
    }
}

int kki::on_text() {
    route(token_text());
    return 0;
}

int kki::on_input_end() {
    emit(token_text());
    mark_all_consumed();
    return mode_ == output_mode ? input_ended : ended_in_block;
}

int kki::on_token() {
    kkval& token = token_text();
    // "<>", "<!>" and "<!-->" end before their type is known; they are text
    if (token_type() != comment_directive) {
        route(token);
        return 0;
    }
    kkchar& bytes = token.bytes();
    kkval keyword;
    var_attribute var;
    parse_tag(bytes.data(), bytes.length() - 3, keyword, &var, true, true, false);
    const kkval* code = keywords().find(keyword);
    if (!code) {
        route(token);
        return 0;
    }
    run_directive(static_cast<int32_t>(code->as_int()), var.value());
    if (pending_passes_ > 0) {
        finish_token();
        return block_ready;
    }
    return 0;
}

void kki::run_directive(int32_t code, const kkval* var) {
    kkval& token = token_text();
    const bool top_level = if_depth_ == 0 && for_depth_ == 0;
    switch (code) {
    case echo:
        if (mode_ != output_mode) {
            route(token);
        } else if (kkarr* values = look_up(var); values && values->count() > 0) {
            kkval text;
            text.set_text(current_element(*values));
            emit(text);
        } else {
            emit(token);  // an unknown variable shows the directive itself
        }
        break;
    case for_block:
        if (!top_level) {
            route(token);
        } else if (kkarr* values = look_up(var)) {
            loop_array_ = values;
            mode_ = capture_mode;
        } else {
            report_error();
            mode_ = output_mode;
        }
        ++for_depth_;
        break;
    case endfor:
        if (if_depth_ == 0 && for_depth_ == 1) {
            for_depth_ = 0;
            // a loop whose for never named an array (for and if crossed)
            // has nothing to repeat
            const int32_t passes = loop_array_ ? loop_array_->count() : 0;
            if (mode_ == capture_mode && block_pending(passes, true)) return;
            end_block();
        } else {
            route(token);
            if (--for_depth_ < 0) {
                report_error();
                for_depth_ = 0;
            }
        }
        break;
    case if_block:
        if (!top_level) {
            route(token);
        } else if (kkarr* values = look_up(var); values && values->count() > 0) {
            mode_ = current_element(*values).as_int() != 0 ? capture_mode : discard_mode;
        } else {
            report_error();
            mode_ = output_mode;
        }
        ++if_depth_;
        break;
    case else_block:
        if (if_depth_ == 1 && for_depth_ == 0) {
            if (mode_ == capture_mode) {
                mode_ = discard_mode;
            } else if (mode_ == discard_mode) {
                mode_ = capture_mode;
            }
        } else {
            route(token);
        }
        break;
    case endif:
        if (if_depth_ == 1 && for_depth_ == 0) {
            if_depth_ = 0;
            if (block_pending(1, false)) return;
            end_block();
        } else {
            route(token);
            if (--if_depth_ < 0) {
                report_error();
                if_depth_ = 0;
            }
        }
        break;
    }
}

kkarr* kki::look_up(const kkval* var) const {
    if (!var || !store_) return nullptr;
    return store_->find_array(*var);
}

kkval& kki::current_element(kkarr& values) const {
    const int32_t i = loop_index_;
    return values.at(i > 0 && i < values.count() ? i : 0);
}

void kki::route(kkval& text) {
    if (mode_ == output_mode) {
        emit(text);
    } else if (mode_ == capture_mode && text.length() > 0) {
        kkarrnode* last = capture_.tail();
        if (last && last->value.length() < recorded_chunk_bytes) {
            last->value.bytes().append(text.bytes());
        } else {
            capture_.push_back(text);
        }
    }
}

void kki::emit(kkval& chunk) {
    if (chunk.length() == 0) return;
    if (root_->sink_) {
        root_->sink_(chunk);
    } else {
        root_->output_.push_back(chunk);
    }
}

void kki::report_error() {
    kkval message = "<b>Error occurred while processing KKI directive.</b> Line # ";
    message.concat(kkval(line()));
    message.concat(" Col # ");
    message.concat(kkval(column()));
    emit(message);
}

bool kki::block_pending(int32_t passes, bool loop) {
    // an empty record or a loop without passes gives no output
    if (passes <= 0 || capture_.count() == 0) return false;
    pending_passes_ = passes;
    pending_loop_ = loop;
    return true;
}

void kki::end_block() {
    capture_.clear();
    mode_ = output_mode;
    pending_passes_ = 0;
}

void kki::run_pending_blocks() {
    std::vector<std::unique_ptr<block_run>> runs;
    auto begin_run = [&runs](kki* owner) {
        auto run = std::make_unique<block_run>();
        run->owner = owner;
        run->child.reset(new kki(owner->root_));
        run->child->store_ = owner->store_;
        run->passes = owner->pending_passes_;
        run->loop = owner->pending_loop_;
        runs.push_back(std::move(run));
    };
    begin_run(this);
    while (!runs.empty()) {
        block_run& run = *runs.back();
        kki& child = *run.child;
        kkarr& record = run.owner->capture_;
        if (!run.started) {
            if (run.pass == run.passes) {
                run.owner->end_block();
                runs.pop_back();
                if (!runs.empty()) runs.back()->resume = true;
                continue;
            }
            child.start_over(run.loop ? run.pass : run.owner->loop_index_);
            record.rewind();
            run.started = true;
        }
        int r;
        if (run.resume) {
            run.resume = false;
            r = child.kksgml::parse();
        } else {
            // The last pass takes the recorded chunks instead of copying
            // them, so nested blocks hand their text down rather than
            // holding a copy at every level.
            kkval chunk;
            const bool last_pass = run.pass + 1 == run.passes;
            if (last_pass ? record.pop_front(chunk) : record.next(chunk)) {
                child.feed(chunk);
            } else {
                child.set_input_final(true);
            }
            r = child.kksgml::parse();
        }
        child.release_all_consumed();
        if (r == block_ready) {
            begin_run(&child);
        } else if (r != need_more_input) {
            ++run.pass;
            run.started = false;
        }
    }
}

}  // namespace brevano
