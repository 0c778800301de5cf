#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/kkval.h"
#include "markup/kksgml.h"
#include "markup/xml_node.h"

namespace brevano {

// Receives the nodes of a document as the reader places them, for a caller
// that wants them one at a time instead of a whole tree.
class xml_listener {
public:
    virtual ~xml_listener() = default;
    // node has just been placed. The node placed right after a start tag is
    // always that element's first child.
    virtual void placed(const xml_node& node) = 0;
    // The start tag placed last has met its end tag with nothing between:
    // it is now an empty element.
    virtual void emptied(const kkval& name) = 0;
};

// Reads an XML-like document into a tree of xml_node, or hands each node to
// a listener as it comes. The caller feeds the document in chunks and parses
// after each, while parse() answers 0; at the end it sets the input final and
// parses once more: 2 means the document is complete, any other answer is an
// error that error_text() describes.
class kkxml : public kksgml {
public:
    // Answers of parse() besides need_more_input, size_exceeded and
    // input_ended (the document is complete).
    static constexpr int node_not_created = 3;
    static constexpr int misplaced_end_tag = 10000;
    static constexpr int unclosed_tag = 10001;

    // The largest document, in bytes, that the reader accepts.
    static constexpr int32_t document_size_limit = 16777216;

    kkxml();

    // The tree that receives the nodes; not owned. Set before the first parse.
    void set_tree(xml_tree* tree) { tree_ = tree; }
    // The listener that sees each node instead, not owned: without a tree a
    // node is freed once the listener has seen it, and the reader keeps only
    // the names of the elements on the way to the last node, so that memory
    // follows the depth of the document and not its length.
    void set_listener(xml_listener* listener) { listener_ = listener; }
    // Tag and attribute names are lower-cased when set.
    void set_lower_case_names(bool lower) { lower_case_names_ = lower; }

    // Queues a chunk after turning CR LF and lone CR into LF. A CR that ends
    // one chunk and an LF that starts the next give two line feeds.
    void push_back(kkval& chunk) override;
    using kksgml::push_back;

    // "Line: ", line, ", column: ", column, "\r\nError: " and the reason for
    // the code; line and column are those of the last byte read.
    void error_text(int code, kkval& out) const;

protected:
    int on_input_end() override;
    int on_text() override;
    int on_token() override;

private:
    // Where the next node goes relative to the last one.
    enum attach_mode { as_last_child = 1, after_parent = 2, after_last = 3 };

    // One node on the way from the top level to the last node placed: all
    // that later nodes are matched against, kept small since a document may
    // nest millions deep. Its name is at name_start in path_names_, up to the
    // next entry's start (the document's size limit keeps that in 32 bits).
    struct path_entry {
        uint32_t name_start;
        int32_t type;
        bool closed;
    };

    // Places node (taken over: attached to the tree, or shown to the
    // listener and freed); false when there is nowhere to put it.
    bool attach(xml_node* node);
    void decode(kkval& text);
    bool is_named(std::size_t entry, const kkval& name) const;
    void pop_path();

    xml_tree* tree_ = nullptr;
    xml_listener* listener_ = nullptr;
    bool lower_case_names_ = false;
    int attach_mode_ = after_last;
    // the last node placed and its ancestors, top level first
    std::vector<path_entry> path_;
    std::string path_names_;
    // the same nodes in the tree, when there is one
    std::vector<xml_node*> path_nodes_;
    // start tags in the tree whose end tag has not come yet, so that the
    // end of input need not walk the tree to find one
    int32_t open_elements_ = 0;
};

}  // namespace brevano
