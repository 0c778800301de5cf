#pragma once

#include <cstdint>
#include <vector>

#include "core/kkhash.h"
#include "core/kkval.h"
#include "markup/kk_unicode_lexer.h"

namespace brevano {

// How tokens of one type end.
struct tag_description {
    kkval closing = ">";            // the bytes that end a token of this type
    bool quote_aware = true;        // the closing is not recognised inside quotes
    bool nestable = true;           // a "<" inside starts a nested token
    bool backslash_escapes = false; // inside quotes a backslash makes the next byte literal
};

// The saved state of an unfinished token while a nested token is read.
struct parser_state {
    kkval text = "";
    bool in_single_quotes = false;
    bool in_double_quotes = false;
    bool escape_pending = false;
    bool in_token = false;
    int32_t type = -1;
    bool classifying = true;
    uint32_t keyword_candidates = 0;
};

// Receives the attributes that parse_tag finds, in the order they end.
class tag_attribute_sink {
public:
    virtual void set(kkval& name, kkval& value) = 0;

protected:
    ~tag_attribute_sink() = default;
};

// A streaming tokenizer for SGML-like markup. It separates plain text from
// tokens that begin with "<", recognises the kind of a token from its first
// bytes, collects it up to the closing string of its kind and hands text and
// tokens to the handlers of its subclass. Tokens of types that are not
// enabled stay part of the text.
class kksgml : public kk_unicode_lexer {
public:
    // Token types; the numbers are stored and tested by the subclasses.
    enum token_type : int32_t {
        start_tag = 1,
        end_tag = 2,
        empty_element_tag = 3,  // never recognised here; set by the XML reader
        declaration = 4,
        comment = 5,
        cdata_section = 6,
        doctype_declaration = 7,
        element_declaration = 8,
        attlist_declaration = 9,
        entity_declaration = 10,
        processing_instruction = 11,
        percent_tag = 12,
        hash_tag = 13,
        comment_directive = 14,
        other_token = 15,
        text_node = 18,  // the XML reader's text nodes; never produced here
    };
    static constexpr int type_count = 16;

    // Results of parse().
    static constexpr int need_more_input = 0;
    static constexpr int size_exceeded = 1;
    static constexpr int input_ended = 2;

    kksgml();

    // enabled[t] = bit t - 1 of the integer value of mask, for t = 1..15.
    void set_enabled_types(const kkval& mask);
    void set_keep_text(const kkval& flag);
    // Replaces the rule of one type (0..15; others are ignored).
    void set_rule(int32_t type, const kkval& closing, const kkval& quote_aware,
                  const kkval& nestable, const kkval& backslash_escapes);

    // Tokenizes the bytes fed so far. Answers 0 when the fed input is used up
    // and more may come, 1 when the queued input is at or above the size
    // limit, else the nonzero answer of a handler or of on_input_end.
    int parse();

    // Splits the text of a tag into its name and attributes (or its name
    // only). Bytes before the name that cannot start a name (such as the
    // "<!--#" of a directive) are skipped.
    static void parse_tag(const char* text, int32_t length, kkval& name, kkhash* attributes,
                          bool lower_case, bool backslash_escapes, bool name_only);
    static void parse_tag(const char* text, int32_t length, kkval& name,
                          tag_attribute_sink* attributes, bool lower_case, bool backslash_escapes,
                          bool name_only);

    // What the handlers look at.
    kkval& token_text() { return token_.text; }
    int32_t token_type() const { return token_.type; }
    bool in_token() const { return token_.in_token; }
    kkhash& entity_map() { return entities_; }
    bool lower_case_entity_names() const { return lower_case_entities_; }
    const tag_description& rule(int32_t type) const { return rules_[type]; }

protected:
    // Called when the input is used up and final. By default marks all input
    // consumed and delivers the remaining text; answers that nonzero result
    // or 2.
    virtual int on_input_end();
    // Called at a "<" outside a token when text is kept; the token text then
    // holds the text since the last token. Nonzero stops parse().
    virtual int on_text();
    // Called when a token's closing string has been read; the token text
    // holds the whole token. Nonzero stops parse().
    virtual int on_token();

    void set_token_type(int32_t type) { token_.type = type; }
    // Ends the token just handed to on_token: an outer token continues, or
    // the parser returns to text. parse() does this itself after on_token
    // answered 0; a subclass that stops parse() with a nonzero answer and
    // means to parse on calls it first.
    void finish_token();

private:
    void start_token();
    void classify(int c);
    void commit();
    void load_rule();
    void save_state();
    void restore_state();
    void leave_token();
    bool closes_token();

    tag_description rules_[type_count];
    bool enabled_[type_count] = {};
    bool keep_text_ = true;
    kkhash entities_;
    bool lower_case_entities_ = false;

    parser_state token_;  // the token being read, or the text since the last one
    kkchar closing_{">"};
    bool quote_aware_ = false;
    bool nestable_ = false;
    bool backslash_escapes_ = false;
    std::vector<parser_state> states_;  // saved outer tokens, innermost last
};

}  // namespace brevano
