/*
 * Splits a byte stream into plain text and tokens that start with "<", one parse() call per batch
 * of fed input. parse() reads plain stretches in bulk through the stop tables and then handles
 * each byte that matters: quotes toggle quote state, "<" starts or nests a token, and ">" may end
 * one. While a token is young, classify() reads its first bytes one at a time to pick a type.
 * commit() then either loads that type's closing rule or, for a disabled type, folds the bytes
 * back into the text or into the outer token. Outer tokens wait on states_ while a nested one is
 * read, and finish_token() brings them back.
 */
#include "markup/kksgml.h"

#include <cstring>

namespace brevano {

namespace {

// Bytes that end a run of plain text: only a "<" can start a token.
struct text_stop_table {
    // Indexed through unsigned char, so bytes above 127 land in slots 128..255, which stay false.
    bool stop[256] = {};
    text_stop_table() { stop[static_cast<unsigned char>('<')] = true; }
};

// Bytes that need a look inside a token: quotes, nesting, the end of the
// closing string and escapes. Every other byte is only collected.
struct token_stop_table {
    bool stop[256] = {};
    token_stop_table() {
        for (char c : {'"', '\'', '<', '>', '\\'}) stop[static_cast<unsigned char>(c)] = true;
    }
};

// Built once at static initialisation and only read afterwards, so every parser shares them.
const text_stop_table text_stops;
const token_stop_table token_stops;

// The declaration keywords that "<!" may begin, with their candidate bits.
struct keyword {
    // Each keyword owns one bit of token_.keyword_candidates, and classify() clears the bits of
    // keywords whose bytes stop matching.
    uint32_t bit;
    const char* text;
    int32_t type;
};
const keyword declaration_keywords[] = {
    {0x10, "<!--#", kksgml::comment_directive},
    {0x20, "<![CDATA[", kksgml::cdata_section},
    {0x40, "<!DOCTYPE", kksgml::doctype_declaration},
    {0x80, "<!ELEMENT", kksgml::element_declaration},
    {0x100, "<!ATTLIST", kksgml::attlist_declaration},
    {0x200, "<!ENTITY", kksgml::entity_declaration},
};
constexpr uint32_t any_keyword = 0x08;

// Decides whether "<x" is a start tag: only ASCII letters, ":" and "_" count, so "<1" or "< " is
// other_token.
bool starts_name(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ':' || c == '_';
}

}  // namespace

// The table below covers types 1..15, so rules_[0] keeps the defaults of tag_description. enabled_
// stays all false, so until set_enabled_types is called every token is read back as text.
kksgml::kksgml() {
    token_.classifying = false;
    struct default_rule {
        int32_t type;
        const char* closing;
        bool quote_aware, nestable, backslash_escapes;
    };
    static const default_rule defaults[] = {
        {start_tag, "#>", true, true, false},
        {end_tag, "#>", false, false, false},
        {empty_element_tag, "/>", true, true, false},
        {declaration, "#>", false, true, false},
        {comment, "#>", true, true, false},
        {cdata_section, "]]>", false, false, false},
        {doctype_declaration, "#>", false, true, false},
        {element_declaration, "#>", false, false, false},
        {attlist_declaration, "#>", false, false, false},
        {entity_declaration, "#>", false, false, false},
        {processing_instruction, "?>", true, false, true},
        {percent_tag, "%>", true, false, true},
        {hash_tag, "#>", true, false, true},
        {comment_directive, "-->", true, false, true},
        {other_token, "#>", false, true, false},
    };
    for (const default_rule& d : defaults) {
        tag_description& r = rules_[d.type];
        r.closing = d.closing;
        r.quote_aware = d.quote_aware;
        r.nestable = d.nestable;
        r.backslash_escapes = d.backslash_escapes;
    }
    entities_.set("amp", "&");
    entities_.set("lt", "<");
    entities_.set("gt", ">");
    entities_.set("apos", "'");
    entities_.set("quot", "\"");
}

void kksgml::set_enabled_types(const kkval& mask) {
    const int64_t bits = mask.as_int();
    // Example: mask 1079 has bits 0, 1, 2, 4, 5 and 10 set, which enables types 1, 2, 3, 5, 6 and
    // 11; type 0 is never enabled.
    for (int t = 1; t < type_count; ++t) enabled_[t] = (bits >> (t - 1)) & 1;
}

void kksgml::set_keep_text(const kkval& flag) { keep_text_ = flag.as_bool(); }

void kksgml::set_rule(int32_t type, const kkval& closing, const kkval& quote_aware,
                      const kkval& nestable, const kkval& backslash_escapes) {
    // A rule is copied into the working fields only at commit or restore, so a change reaches
    // tokens committed after it.
    if (type < 0 || type >= type_count) return;
    tag_description& r = rules_[type];
    r.closing.set_text(closing);
    r.quote_aware = quote_aware.as_bool();
    r.nestable = nestable.as_bool();
    r.backslash_escapes = backslash_escapes.as_bool();
}

int kksgml::on_input_end() {
    mark_all_consumed();
    // Hands over the text after the last token; a nonzero answer from on_text replaces
    // input_ended.
    int r = on_text();
    return r ? r : input_ended;
}

int kksgml::on_text() { return 0; }

int kksgml::on_token() { return 0; }

int kksgml::parse() {
    // Checked before any byte is read, so an oversized queue leaves the token state untouched.
    if (!within_size_limit()) return size_exceeded;
    kkchar* text = &token_.text.bytes();
    for (;;) {
        // Plain stretches go in bulk; each byte that matters goes one by one.
        if (!token_.escape_pending) {
            // While classifying, nothing is read in bulk, so classify() sees every one of the
            // token's first bytes; with keep_text_ off, plain text is skipped without being
            // stored.
            if (!token_.in_token) {
                read_run(text_stops.stop, keep_text_ ? text : nullptr);
            } else if (!token_.classifying) {
                read_run(token_stops.stop, text);
            }
        }
        const int c = next_char();
        if (c == need_more) return need_more_input;
        if (c == end_of_input) return on_input_end();
        // The byte after an escaping backslash is stored as is: it toggles no quote, cannot close
        // the token and is not passed to classify().
        if (token_.escape_pending) {
            token_.escape_pending = false;
            text->push_back(static_cast<char>(c));
            continue;
        }
        switch (c) {
        case '"':
        case '\'':
            if (token_.in_token) {
                bool& mine = c == '"' ? token_.in_double_quotes : token_.in_single_quotes;
                const bool other = c == '"' ? token_.in_single_quotes : token_.in_double_quotes;
                // A quote of one kind inside the other is literal, so the apostrophe in "it's"
                // within double quotes toggles nothing.
                if (!other) mine = !mine;
                text->push_back(static_cast<char>(c));
            } else if (keep_text_) {
                text->push_back(static_cast<char>(c));
            }
            break;
        case '<':
            if (token_.in_token) {
                // For a nestable type the outer token is saved and a fresh one starts; otherwise
                // "<" is plain token content.
                if (nestable_) {
                    start_token();
                } else {
                    text->push_back('<');
                }
            } else {
                if (keep_text_) {
                    // The text since the last token goes out before start_token clears the buffer;
                    // a nonzero answer stops parse() before the new token begins.
                    int r = on_text();
                    if (r) return r;
                    text = &token_.text.bytes();
                }
                start_token();
            }
            break;
        case '>':
            if (token_.in_token || keep_text_) text->push_back('>');
            // Once the buffer ends with the closing string, on_token sees the whole token;
            // finish_token then replaces or clears token_, so text is fetched again.
            if (token_.in_token && closes_token()) {
                int r = on_token();
                if (r) return r;
                finish_token();
                text = &token_.text.bytes();
            }
            break;
        case '\\':
            if (token_.in_token) {
                // The backslash itself stays in the token text; only inside quotes, for a type
                // with backslash_escapes, does it also protect the next byte.
                if (backslash_escapes_ && (token_.in_single_quotes || token_.in_double_quotes)) {
                    token_.escape_pending = true;
                }
                text->push_back('\\');
            } else if (keep_text_) {
                text->push_back('\\');
            }
            break;
        default:
            if (token_.in_token || keep_text_) text->push_back(static_cast<char>(c));
            break;
        }
        // Runs after the byte is stored, so the length that classify() reads includes this byte.
        if (token_.in_token && token_.classifying) classify(c);
    }
}

bool kksgml::closes_token() {
    // For a quote-aware type, a ">" inside an attribute value cannot end the token.
    if (quote_aware_ && (token_.in_single_quotes || token_.in_double_quotes)) return false;
    const kkchar& text = token_.text.bytes();
    const int32_t n = closing_.length();
    // Example: with the closing "-->", the text "<!--x-->" is 8 bytes, more than 3, and ends in
    // those bytes, so the token closes.
    return text.length() > n && std::memcmp(text.data() + text.length() - n, closing_.data(), n) == 0;
}

void kksgml::start_token() {
    // Only a nested "<" saves the outer token; a top-level token starts with states_ empty.
    if (token_.in_token) save_state();
    kkchar& text = token_.text.bytes();
    text.set_length(0);
    text.push_back('<');
    token_.in_token = true;
    token_.type = other_token;
    token_.classifying = true;
    token_.keyword_candidates = 0;
    token_.in_single_quotes = token_.in_double_quotes = token_.escape_pending = false;
    // Until commit() loads the type's rule, the token ends at a plain ">" and is neither
    // quote-aware nor nestable.
    closing_.set_length(0);
    closing_.push_back('>');
    quote_aware_ = nestable_ = backslash_escapes_ = false;
}

void kksgml::classify(int c) {
    const int32_t length = token_.text.bytes().length();
    // The length counts the "<", so the first byte after it arrives at length 2.
    if (length < 2) return;
    if (length == 2) {
        switch (c) {
        // "!" alone cannot tell a declaration from a comment or CDATA section, so classification
        // goes on.
        case '!': token_.type = declaration; return;
        case '/': token_.type = end_tag; break;
        case '?': token_.type = processing_instruction; break;
        case '%': token_.type = percent_tag; break;
        case '#': token_.type = hash_tag; break;
        default: token_.type = starts_name(c) ? start_tag : other_token; break;
        }
        commit();
        return;
    }
    // Only "<!" gets here: "<!E" keeps both ELEMENT and ENTITY, while any byte not listed commits
    // a plain declaration.
    if (length == 3) {
        switch (c) {
        case '-': token_.keyword_candidates = any_keyword | 0x10; return;
        case '[': token_.keyword_candidates = any_keyword | 0x20; return;
        case 'D': token_.keyword_candidates = any_keyword | 0x40; return;
        case 'A': token_.keyword_candidates = any_keyword | 0x100; return;
        case 'E': token_.keyword_candidates = any_keyword | 0x80 | 0x200; return;
        default: commit(); return;
        }
    }
    // Lengths 4 to 9: keep the keywords whose byte at this position matches.
    uint32_t still = 0;
    // Example: "<!E" then "L" at length 4 compares k.text[3]; "<!ELEMENT" has "L" there and
    // "<!ENTITY" has "N", so only ELEMENT remains.
    for (const keyword& k : declaration_keywords) {
        if ((token_.keyword_candidates & k.bit) && static_cast<int32_t>(std::strlen(k.text)) >= length &&
            k.text[length - 1] == c) {
            still |= k.bit;
        }
    }
    if (!still) {
        // No keyword fits, so the type found so far, declaration or comment, is committed.
        commit();
        return;
    }
    token_.keyword_candidates = any_keyword | still;
    // Not committed yet, so a fifth "#" can still make it a directive; any other fifth byte
    // empties still and commits the comment.
    if (length == 4 && (still & 0x10)) {
        token_.type = comment;  // "<!--" so far; "<!--#" makes it a directive
        return;
    }
    for (const keyword& k : declaration_keywords) {
        if ((still & k.bit) && static_cast<int32_t>(std::strlen(k.text)) == length) {
            token_.type = k.type;
            commit();
            return;
        }
    }
    // No keyword is longer than nine bytes, so classification ends here at the latest.
    if (length >= 9) commit();
}

void kksgml::commit() {
    token_.classifying = false;
    if (!enabled_[token_.type]) {
        // A disabled top-level type stops being a token: its bytes so far stay as text when text
        // is kept and are dropped otherwise.
        if (states_.empty()) {
            // the bytes read so far carry on as text
            token_.in_token = false;
            token_.escape_pending = false;
            if (!keep_text_) token_.text.bytes().set_length(0);
        } else {
            // A nested token of a type nobody wants: its bytes become part of
            // the outer token, which carries on.
            kkval inner;
            // The inner bytes, "<" included, are appended to the outer token, whose rule
            // restore_state loads again.
            inner.take(token_.text);
            restore_state();
            token_.text.bytes().append(inner.bytes());
            return;
        }
    }
    // in_token is false only after the disabled top-level case, which has no rule to load.
    if (token_.in_token) load_rule();
}

void kksgml::load_rule() {
    tag_description& r = rules_[token_.type];
    closing_.set_length(0);
    closing_.append(r.closing.bytes());
    quote_aware_ = r.quote_aware;
    nestable_ = r.nestable;
    backslash_escapes_ = r.backslash_escapes;
}

void kksgml::save_state() {
    states_.push_back(std::move(token_));
    // The outer token was committed before anything could nest in it, so it must not be classified
    // again when it returns.
    states_.back().classifying = false;
}

void kksgml::restore_state() {
    token_ = std::move(states_.back());
    states_.pop_back();
    load_rule();
}

void kksgml::leave_token() {
    token_.in_token = false;
    token_.escape_pending = false;
    // Emptying the buffer makes the text after a token start fresh.
    token_.text.bytes().set_length(0);
}

void kksgml::finish_token() {
    if (!states_.empty()) {
        restore_state();
    } else {
        leave_token();
    }
}

}  // namespace brevano
