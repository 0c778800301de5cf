/*
 * Splits the inner text of a tag into its name and attribute pairs in one forward scan.
 * tag_scanner tracks whether it is inside an identifier, whether the tag name is done, whether a
 * value-less attribute is pending and whether a value is expected. store() hands each finished
 * pair to a tag_attribute_sink and resets for the next one. map_sink lets the kkhash overload
 * reuse the same scanner.
 */
#include "markup/kksgml.h"

namespace brevano {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

class map_sink : public tag_attribute_sink {
public:
    explicit map_sink(kkhash* map) : map_(map) {}
    void set(kkval& name, kkval& value) override { map_->set(name, value); }

private:
    kkhash* map_;
};

// One scan over the bytes of a tag, collecting the tag name, then attribute
// names and values.
class tag_scanner {
public:
    tag_scanner(tag_attribute_sink* sink, bool lower_case, bool backslash_escapes)
        : sink_(sink), lower_case_(lower_case), backslash_escapes_(backslash_escapes) {}

    // Example: in "a href=x checked", a is the name, the space after x stores href=x, and checked
    // is stored at the end with an empty value.
    void scan(const char* p, const char* end, bool name_only, kkval& name) {
        kkchar& tag = name.bytes();
        tag.set_length(0);
        while (p < end) {
            const char c = *p;
            if (is_space(c)) {
                if (in_identifier_) {
                    in_identifier_ = false;
                    if (name_done_) {
                        // A name ended by whitespace stays pending: if no "=" follows, the next
                        // identifier stores it with an empty value.
                        pending_ = true;
                    } else {
                        name_done_ = true;
                        // With name_only, scanning stops at the first whitespace after the name.
                        if (name_only) break;
                    }
                } else if (expecting_value_) {
                    // An unquoted value ends at whitespace.
                    store();
                }
                ++p;
            } else if (c == '"' || c == '\'') {
                p = quoted(p + 1, end, c);
            } else if (c == '-' || c == '.' || is_digit(c)) {
                if (in_identifier_) {
                    (name_done_ ? attribute_name() : tag).push_back(c);
                } else if (expecting_value_) {
                    value().push_back(c);
                }
                ++p;
            } else if (is_letter(c) || c == ':' || c == '_') {
                if (expecting_value_) {
                    value().push_back(c);
                } else {
                    if (!in_identifier_) {
                        in_identifier_ = true;
                        if (pending_) store();
                    }
                    (name_done_ ? attribute_name() : tag).push_back(c);
                }
                ++p;
            } else if (c == '=') {
                // An "=" that comes before the name is done is ignored; after it, the spaces
                // before the value are skipped.
                ++p;
                if (name_done_) {
                    in_identifier_ = false;
                    pending_ = false;
                    while (p < end && is_space(*p)) ++p;
                    expecting_value_ = true;
                }
            } else {
                // does not end an identifier: a, "#", b read as the name ab
                if (expecting_value_) value().push_back(c);
                ++p;
            }
        }
        // Stores a last name or value that no whitespace ended, but only once the tag name is
        // done.
        if (name_done_ && (in_identifier_ || pending_ || expecting_value_)) store();
        if (lower_case_) name.to_lower();
    }

private:
    kkchar& attribute_name() { return attribute_name_.bytes(); }
    kkchar& value() { return value_.bytes(); }

    // p follows an opening quote; answers the position after the closing one
    // (or the end when it is missing).
    const char* quoted(const char* p, const char* end, char quote) {
        // A quoted string where no value is expected is skipped.
        if (!expecting_value_) {
            while (p < end && *p != quote) ++p;
            return p < end ? p + 1 : p;
        }
        kkchar& v = value();
        // Unquoted bytes collected before the quote are discarded, so x"y" gives y.
        v.set_length(0);
        while (p < end && *p != quote) {
            if (*p == '\\' && backslash_escapes_) {
                ++p;
                if (p == end) break;  // a backslash at the very end is dropped
            }
            v.push_back(*p++);
        }
        store();
        return p < end ? p + 1 : p;
    }

    void store() {
        // Attribute names are lower-cased here and the tag name at the end of scan.
        if (lower_case_) attribute_name_.to_lower();
        // Without a sink, the pair is only cleared.
        if (sink_) sink_->set(attribute_name_, value_);
        attribute_name().set_length(0);
        value().set_length(0);
        expecting_value_ = false;
        pending_ = false;
    }

    tag_attribute_sink* sink_;
    bool lower_case_;
    bool backslash_escapes_;
    bool in_identifier_ = false;
    bool name_done_ = false;
    bool pending_ = false;
    bool expecting_value_ = false;
    kkval attribute_name_ = "";
    kkval value_ = "";
};

}  // namespace

void kksgml::parse_tag(const char* text, int32_t length, kkval& name,
                       tag_attribute_sink* attributes, bool lower_case, bool backslash_escapes,
                       bool name_only) {
    tag_scanner scanner(attributes, lower_case, backslash_escapes);
    // A null text or a length of zero or less scans nothing and leaves name empty.
    scanner.scan(text, text + (text && length > 0 ? length : 0), name_only, name);
}

void kksgml::parse_tag(const char* text, int32_t length, kkval& name, kkhash* attributes,
                       bool lower_case, bool backslash_escapes, bool name_only) {
    map_sink sink(attributes);
    // A null map parses with no sink, so the attributes are discarded.
    parse_tag(text, length, name, attributes ? &sink : nullptr, lower_case, backslash_escapes,
              name_only);
}

}  // namespace brevano
