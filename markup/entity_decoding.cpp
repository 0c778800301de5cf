#include "markup/entity_decoding.h"

#include <utility>

namespace brevano {
namespace {

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

bool is_name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

// The name bytes of the POSIX bracket [a-zA-Z_:0-9\.\-]; inside a bracket a
// backslash is an ordinary byte, so it belongs to the set as well.
bool is_name_byte(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '\\';
}

// The length of the reference "&#" [x] hex-digits ";" at text[i], or 0.
int char_ref_length(const char* text, int length, int i) {
    if (text[i] != '&' || i + 1 >= length || text[i + 1] != '#') return 0;
    int j = i + 2;
    if (j < length && text[j] == 'x') ++j;
    int k = j;
    while (k < length && is_hex_digit(text[k])) ++k;
    if (k == j || k >= length || text[k] != ';') return 0;
    return k + 1 - i;
}

// The length of the reference "&" name ";" at text[i], or 0.
int named_ref_length(const char* text, int length, int i) {
    if (text[i] != '&' || i + 1 >= length || !is_name_start(text[i + 1])) return 0;
    int k = i + 2;
    while (k < length && is_name_byte(text[k])) ++k;
    if (k >= length || text[k] != ';') return 0;
    return k + 1 - i;
}

// The byte a numeric reference of n bytes at ref stands for, or "!".
char decode_char_ref(const char* ref, int n) {
    if (n > 6) return undecodable_reference;
    int value = 0;
    if (ref[2] == 'x') {
        for (int i = 3; i < n - 1; ++i) value = value * 16 + hex_value(ref[i]);
        return static_cast<char>(value);
    }
    // the leading decimal digits, as atol reads them
    for (int i = 2; i < n - 1 && ref[i] >= '0' && ref[i] <= '9'; ++i) value = value * 10 + (ref[i] - '0');
    return value <= 255 ? static_cast<char>(value) : undecodable_reference;
}

// Rewrites value by replacing each reference that reference_length finds,
// scanning left to right, with what replace appends. A value without any
// reference is left as it is, type included.
template <class Length, class Replace>
void rewrite_references(kkval& value, Length reference_length, Replace replace) {
    const char* text = value.text();
    const int length = value.length();
    kkval result("");
    kkchar& out = result.bytes();
    int copied = 0;
    bool found = false;
    for (int i = 0; i < length; ++i) {
        if (text[i] != '&') continue;
        const int n = reference_length(text, length, i);
        if (n == 0) continue;
        if (!found) {
            out.reset(length + 20);
            out.set_length(0);
            found = true;
        }
        out.append(text + copied, i - copied);
        replace(out, text + i, n);
        i += n - 1;
        copied = i + 1;
    }
    if (!found) return;
    out.append(text + copied, length - copied);
    value = std::move(result);
}

}  // namespace

void decode_char_refs(kkval& value) {
    rewrite_references(value, char_ref_length,
                       [](kkchar& out, const char* ref, int n) { out.push_back(decode_char_ref(ref, n)); });
}

void decode_named_entities(kkval& value, const kkhash& entities, bool lower_case) {
    rewrite_references(value, named_ref_length, [&](kkchar& out, const char* ref, int n) {
        kkval name("");
        name.bytes().append(ref + 1, n - 2);
        if (lower_case) name.to_lower();
        const kkval* replacement = entities.find(name);
        if (replacement) {
            out.append(replacement->text(), replacement->length());
        } else {
            out.push_back(undecodable_reference);
        }
    });
}

void decode_entities(kkval& value, const kkhash& entities, bool lower_case) {
    decode_char_refs(value);
    decode_named_entities(value, entities, lower_case);
}

}  // namespace brevano
