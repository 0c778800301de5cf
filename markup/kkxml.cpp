#include "markup/kkxml.h"

#include <new>
#include <utility>

#include "markup/entity_decoding.h"

namespace brevano {

kkxml::kkxml() {
    set_size_limit(document_size_limit);
    set_enabled_types(kkval(1079));  // types 1, 2, 3, 5, 6 and 11
    const kkval off(false);
    set_rule(start_tag, kkval(">"), off, off, off);
    set_rule(end_tag, kkval(">"), off, off, off);
    set_rule(empty_element_tag, kkval(">"), off, off, off);
    set_rule(comment, kkval("-->"), off, off, off);
    set_rule(cdata_section, kkval("]]>"), off, off, off);
}

void kkxml::push_back(kkval& chunk) {
    const kkchar& in = chunk.bytes();
    if (in.find_char('\r', 0) >= 0) {
        const char* text = in.data();
        const int length = in.length();
        kkval normalised("");
        kkchar& out = normalised.bytes();
        out.reset(length);
        out.set_length(0);
        for (int i = 0; i < length; ++i) {
            if (text[i] != '\r') {
                out.push_back(text[i]);
                continue;
            }
            out.push_back('\n');
            if (i + 1 < length && text[i + 1] == '\n') ++i;
        }
        chunk = std::move(normalised);
    }
    kksgml::push_back(chunk);
}

void kkxml::error_text(int code, kkval& out) const {
    out = "Line: ";
    out.concat(kkval(line()));
    out.concat(", column: ");
    out.concat(kkval(column()));
    out.concat("\r\nError: ");
    switch (code) {
        case size_exceeded: out.concat("size exceeded.\r\n"); break;
        case node_not_created: out.concat("unknown error.\r\n"); break;
        case misplaced_end_tag: out.concat("misplaced end tag.\r\n"); break;
        case unclosed_tag: out.concat("unclosed tag.\r\n"); break;
        default: break;
    }
}

void kkxml::decode(kkval& text) { decode_entities(text, entity_map(), lower_case_entity_names()); }

bool kkxml::attach(xml_node* node) {
    if (!tree_) return false;
    if (!last_) return tree_->add_root(node);
    switch (attach_mode_) {
        case as_last_child: return tree_->add_child(node, last_);
        case after_parent: return tree_->add_after(node, last_->parent());
        default: return tree_->add_after(node, last_);
    }
}

int kkxml::on_text() {
    kkval& text = token_text();
    if (text.length() == 0) return 0;
    xml_node* node = new (std::nothrow) xml_node;
    if (!node) return node_not_created;
    node->type = text_node;
    node->raw = text;
    node->value = text;
    decode(node->value);
    if (!attach(node)) {
        delete node;
        return node_not_created;
    }
    attach_mode_ = after_last;
    last_ = node;
    return 0;
}

int kkxml::on_token() {
    kkval& token = token_text();
    const char* text = token.text();
    const int length = token.length();
    int type = token_type();

    xml_node* node = new (std::nothrow) xml_node;
    if (!node) return node_not_created;
    // the token without its "<" and its ">"
    const char* inner = text + 1;
    const int inner_length = length >= 2 ? length - 2 : 0;
    if (type == start_tag) {
        if (length >= 2 && text[length - 2] == '/') type = empty_element_tag;
        parse_tag(inner, inner_length, node->name, &node->attributes, lower_case_names_, false, false);
        node->attributes.rewind();
        kkval key;
        kkval ignored;
        while (node->attributes.next(key, ignored)) decode(*node->attributes.find(key));
    } else if (type == end_tag) {
        parse_tag(inner, inner_length, node->name, static_cast<kkhash*>(nullptr), lower_case_names_, false, true);
    } else if (type == cdata_section) {
        // the content between "<![CDATA[" and "]]>"
        if (length >= 12) node->value.bytes().append(text + 9, length - 12);
        type = text_node;
    }
    node->type = type;
    node->raw = token;
    node->closed = type != start_tag && type != end_tag;

    if (type == end_tag) {
        xml_node* parent = last_ ? last_->parent() : nullptr;
        if (last_ && last_->type == start_tag && !last_->closed && last_->name.compare(node->name) == 0) {
            // an element without content is kept like an empty element
            last_->closed = true;
            last_->type = empty_element_tag;
            --open_elements_;
            delete node;
            attach_mode_ = after_last;
            return 0;
        }
        if (parent && !parent->closed && parent->name.compare(node->name) == 0) {
            parent->closed = true;
            node->closed = true;
            --open_elements_;
        }
        // An end tag that closes nothing, the first node of a document
        // included, is misplaced.
        if (!node->closed) {
            delete node;
            return misplaced_end_tag;
        }
    }
    if (!attach(node)) {
        delete node;
        return node_not_created;
    }
    if (type == start_tag) ++open_elements_;
    attach_mode_ = type == start_tag ? as_last_child : type == end_tag ? after_parent : after_last;
    last_ = node;
    return 0;
}

int kkxml::on_input_end() {
    mark_all_consumed();
    // A token still open at the end (a "<" with no ">", a comment without
    // "-->") means the document was cut short.
    if (in_token()) return unclosed_tag;
    if (int result = on_text()) return result;
    return open_elements_ > 0 ? unclosed_tag : input_ended;
}

}  // namespace brevano
