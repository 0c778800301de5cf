/*
 * Turns the tokenizer's callbacks into xml_node objects: text runs, tags, comments, CDATA sections
 * and processing instructions go into an xml_tree or to an xml_listener. path_ and path_names_
 * hold the last node placed and its ancestors. attach_mode_, set after every node, tells attach()
 * whether the next node becomes a child of the last one, a sibling after it, or a sibling after
 * its parent. End tags are matched only against the last node and its parent. open_elements_
 * counts start tags still waiting, which on_input_end uses to report an unclosed document.
 */
#include "markup/kkxml.h"

#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "markup/entity_decoding.h"

namespace brevano {

kkxml::kkxml() {
    set_size_limit(document_size_limit);
    // Declarations, percent and hash tags, directives and other tokens stay part of the text.
    set_enabled_types(kkval(1079));  // types 1, 2, 3, 5, 6 and 11
    const kkval off(false);
    // Tags end at the first ">", even inside quotes, and "<" inside a tag or comment is literal;
    // processing instructions keep the default "?>" rule.
    set_rule(start_tag, kkval(">"), off, off, off);
    set_rule(end_tag, kkval(">"), off, off, off);
    set_rule(empty_element_tag, kkval(">"), off, off, off);
    set_rule(comment, kkval("-->"), off, off, off);
    set_rule(cdata_section, kkval("]]>"), off, off, off);
}

void kkxml::push_back(kkval& chunk) {
    const kkchar& in = chunk.bytes();
    // A chunk without any CR is queued untouched.
    if (in.find_char('\r', 0) >= 0) {
        const char* text = in.data();
        const int length = in.length();
        kkval normalised("");
        kkchar& out = normalised.bytes();
        out.reset(length);
        out.set_length(0);
        // Example: "a\r\nb\rc" becomes "a\nb\nc", and the output is never longer than the input.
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

bool kkxml::is_named(std::size_t entry, const kkval& name) const {
    const std::size_t start = path_[entry].name_start;
    // An entry's name runs to the next entry's start, or to the end of path_names_ for the last
    // entry.
    const std::size_t end = entry + 1 < path_.size() ? path_[entry + 1].name_start : path_names_.size();
    return std::string_view(path_names_).substr(start, end - start) ==
           std::string_view(name.text(), static_cast<std::size_t>(name.length()));
}

void kkxml::pop_path() {
    // Names are stored back to back, so dropping the last entry cuts the string at that entry's
    // start.
    path_names_.resize(path_.back().name_start);
    path_.pop_back();
    if (tree_) path_nodes_.pop_back();
}

bool kkxml::attach(xml_node* node) {
    std::unique_ptr<xml_node> owned(node);  // freed here unless the tree takes it
    if (!tree_ && !listener_) return false;
    const std::size_t depth = path_.size();
    // the node it goes after, which is then complete and leaves the path
    std::size_t done = depth;
    // done is how many path entries stay: all of them for as_last_child, all but the last for
    // after_last, and all but the last two for after_parent.
    if (depth > 0 && attach_mode_ == after_last) done = depth - 1;
    if (attach_mode_ == after_parent) {
        if (depth < 2) return false;
        done = depth - 2;
    }
    if (tree_) {
        // The first node of a document becomes a root; any other node becomes a child of the last
        // node or goes after path_nodes_[done], which is the last node or its parent.
        const bool attached = depth == 0                      ? tree_->add_root(node)
                              : attach_mode_ == as_last_child ? tree_->add_child(node, path_nodes_.back())
                                                              : tree_->add_after(node, path_nodes_[done]);
        if (!attached) return false;
        owned.release();
    }
    while (path_.size() > done) pop_path();
    path_.push_back({static_cast<uint32_t>(path_names_.size()), node->type, node->closed});
    if (tree_) path_nodes_.push_back(node);
    path_names_.append(node->name.text(), static_cast<std::size_t>(node->name.length()));
    // Without a tree, owned frees the node when attach returns, after the listener has seen it.
    if (listener_) listener_->placed(*node);
    return true;
}

int kkxml::on_text() {
    kkval& text = token_text();
    // An empty run, such as the one between two adjacent tags, makes no node.
    if (text.length() == 0) return 0;
    std::unique_ptr<xml_node> node(new (std::nothrow) xml_node);
    if (!node) return node_not_created;
    node->type = text_node;
    node->raw = text;
    node->value = text;
    decode(node->value);
    if (!attach(node.release())) return node_not_created;
    attach_mode_ = after_last;
    return 0;
}

int kkxml::on_token() {
    kkval& token = token_text();
    const char* text = token.text();
    const int length = token.length();
    int type = token_type();

    std::unique_ptr<xml_node> node(new (std::nothrow) xml_node);
    if (!node) return node_not_created;
    // the token without its "<" and its ">"
    const char* inner = text + 1;
    // Example: "<a x='1'>" is 9 bytes, so inner is "a x='1'", 7 bytes.
    const int inner_length = length >= 2 ? length - 2 : 0;
    if (type == start_tag) {
        if (length >= 2 && text[length - 2] == '/') type = empty_element_tag;
        parse_tag(inner, inner_length, node->name, &node->attributes, lower_case_names_, false, false);
        // Every attribute value is entity-decoded in place once all of them are parsed.
        node->attributes.rewind();
        kkval key;
        kkval ignored;
        while (node->attributes.next(key, ignored)) decode(*node->attributes.find(key));
    } else if (type == end_tag) {
        parse_tag(inner, inner_length, node->name, static_cast<kkhash*>(nullptr), lower_case_names_, false, true);
    } else if (type == cdata_section) {
        // the content between "<![CDATA[" and "]]>"
        if (length >= 12) node->value.bytes().append(text + 9, length - 12);
        // The 9 bytes of "<![CDATA[" and the 3 of "]]>" are cut off, so "<![CDATA[x]]>" (13 bytes)
        // gives the value "x"; that value is not entity-decoded.
        type = text_node;
    }
    node->type = type;
    node->raw = token;
    // End tags start open and are closed only by a match below.
    node->closed = type != start_tag && type != end_tag;

    if (type == end_tag) {
        const std::size_t depth = path_.size();
        // The last node is an open start tag with this name, so "<a></a>" gives a single empty
        // element a and no end-tag node.
        if (depth > 0 && path_.back().type == start_tag && !path_.back().closed && is_named(depth - 1, node->name)) {
            // an element without content is kept like an empty element
            path_entry& last = path_.back();
            last.closed = true;
            last.type = empty_element_tag;
            if (tree_) {
                path_nodes_.back()->closed = true;
                path_nodes_.back()->type = empty_element_tag;
            }
            --open_elements_;
            if (listener_) listener_->emptied(node->name);
            attach_mode_ = after_last;
            return 0;
        }
        // Otherwise the end tag must close the parent of the last node, like a in "<a>text</a>",
        // and it is placed after that element's last child.
        if (depth > 1 && !path_[depth - 2].closed && is_named(depth - 2, node->name)) {
            path_entry& parent = path_[depth - 2];
            parent.closed = true;
            if (tree_) path_nodes_[depth - 2]->closed = true;
            node->closed = true;
            --open_elements_;
        }
        // An end tag that closes nothing, the first node of a document
        // included, is misplaced.
        if (!node->closed) return misplaced_end_tag;
    }
    if (!attach(node.release())) return node_not_created;
    if (type == start_tag) ++open_elements_;
    // A start tag takes the next node as its child; after an end tag the next node follows the
    // element it closed.
    attach_mode_ = type == start_tag ? as_last_child : type == end_tag ? after_parent : after_last;
    return 0;
}

int kkxml::on_input_end() {
    mark_all_consumed();
    // A token still open at the end (a "<" with no ">", a comment without
    // "-->") means the document was cut short.
    if (in_token()) return unclosed_tag;
    if (int result = on_text()) return result;
    // Start tags still waiting for their end tags mean the document ended early.
    return open_elements_ > 0 ? unclosed_tag : input_ended;
}

}  // namespace brevano
