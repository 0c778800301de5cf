#pragma once

#include <cstdint>

#include "core/kke_tree.h"
#include "core/kkhash.h"
#include "core/kkval.h"

namespace brevano {

// One node of a document read by kkxml: an element, an end tag, a text, a
// comment, a processing instruction or another token, as it was read.
class xml_node : public kknode<xml_node> {
public:
    // The token type of the markup tokenizer: 1 element (start tag), 2 end
    // tag, 3 empty element, 5 comment, 11 processing instruction, 18 text
    // (CDATA content included); -1 in a fresh node.
    int32_t type = -1;
    kkval name = "";   // tag name of types 1, 2 and 3
    kkval raw = "";    // the bytes exactly as read, line ends normalised
    kkval value = "";  // text with references decoded, or the CDATA content
    kkhash attributes; // attribute name to decoded value (types 1 and 3)
    // false only for a start tag whose end tag has not been matched yet
    bool closed = true;
};

using xml_tree = kke_tree<xml_node>;

}  // namespace brevano
