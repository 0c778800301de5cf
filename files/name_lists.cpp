/*
 * Splits text into lists of kkval parts. split_command_line scans a command line byte by byte with
 * a quote flag. split_mask_list splits a trimmed ";" list and turns each non-empty wildcard into a
 * regex.
 */
#include "files/path_names.h"

#include "core/kkarr.h"
#include "files/value_text.h"
#include "markup/regex_services.h"

namespace brevano {

void split_command_line(const kkval& text, kkarr& out) {
    const std::string line = text_of(text);
    out.clear();
    std::string part;
    bool in_quotes = false;
    bool at_separator = true;  // at the start of a part
    auto emit = [&]() {
        kkval v;
        set_text(v, part);
        out.push_back(v);
        part.clear();
    };
    // For example, say "hi there" "" x yields four parts: say, hi there, an empty part and x.
    for (char c : line) {
        if (c == ' ' && !in_quotes) {
            if (!at_separator) emit();
            at_separator = true;
        } else if (c == '"') {
            if (in_quotes) {
                emit();  // a quoted part counts even when empty
                in_quotes = false;
                at_separator = true;
            } else if (at_separator) {
                in_quotes = true;
                at_separator = false;
            }
            // a quote inside an unquoted part is dropped
        } else {
            part += c;
            at_separator = false;
        }
    }
    // An unclosed quote still emits the bytes it gathered, but an empty one at the end emits
    // nothing.
    if (!part.empty()) emit();
}

void split_mask_list(const kkval& text, kkarr& out) {
    out.clear();
    kkval list = text;
    trim_spaces(list);
    kkarr parts;
    split_by_regex(kkval(" *; *"), list, parts, 0, 0);
    for (kkarrnode* n = parts.head(); n; n = n->next()) {
        if (n->value.length() == 0) continue;
        wildcard_to_regex(n->value);
        out.push_back(n->value);
    }
}

}  // namespace brevano
