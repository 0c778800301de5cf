#pragma once

#include <cstdint>

#include "core/kkval.h"
#include "markup/kksgml.h"
#include "markup/xml_node.h"

namespace brevano {

// Reads an XML-like document into a tree of xml_node. The caller feeds the
// document in chunks and parses after each, while parse() answers 0; at the
// end it sets the input final and parses once more: 2 means the tree is
// complete, any other answer is an error that error_text() describes.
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

    bool attach(xml_node* node);
    void decode(kkval& text);

    xml_tree* tree_ = nullptr;
    bool lower_case_names_ = false;
    int attach_mode_ = after_last;
    xml_node* last_ = nullptr;
    // start tags in the tree whose end tag has not come yet, so that the
    // end of input need not walk the tree to find one
    int32_t open_elements_ = 0;
};

}  // namespace brevano
