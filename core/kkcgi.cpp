#include "core/kkcgi.h"

#include "files/file_io.h"
#include "markup/kkxml.h"

namespace brevano {
namespace {

// The file is open for the whole parse and closed on every way out.
class open_file_guard {
public:
    explicit open_file_guard(file_handle h) : handle_(h) {}
    ~open_file_guard() { close_file(handle_); }
    open_file_guard(const open_file_guard&) = delete;
    open_file_guard& operator=(const open_file_guard&) = delete;

private:
    file_handle handle_;
};

// Parses the open file into tree; the reader's final answer (input_ended
// when the document is complete).
int parse_file(file_handle h, kkxml& xml) {
    kkval chunk;
    kkval released;
    long long total = 0;
    for (;;) {
        const int n = read_bytes(chunk, kkcgi::read_chunk_size, h);
        if (n < 0) return kkxml::node_not_created;  // reported as "unknown error."
        if (n == 0) break;
        // Checked on the bytes read rather than on the queue, which the
        // release below keeps short: a huge file stops here, before the text
        // it holds can fill memory.
        total += n;
        if (total >= kkxml::document_size_limit) return kkxml::size_exceeded;
        xml.feed(chunk);
        const int result = xml.parse();
        while (xml.release_consumed(released)) {
        }
        if (result != kkxml::need_more_input) return result;
    }
    xml.set_input_final(true);
    return xml.parse();
}

}  // namespace

bool kkcgi::read(const kkval& path) {
    const file_handle h = open_file(path, kkval("r"));
    if (h == invalid_file_handle) {
        message_ = "Can't open file ";
        message_.concat(path);
        return false;
    }
    xml_tree tree;
    kkxml xml;
    xml.set_tree(&tree);
    xml.set_lower_case_names(true);
    int result;
    {
        open_file_guard guard(h);
        result = parse_file(h, xml);
    }
    if (result != kkxml::input_ended) {
        xml.error_text(result, message_);
        return false;
    }
    // Every element with text or without content gives one value, nested
    // ones included; an element whose content starts with an element, and
    // everything that is not an element, gives none.
    for (xml_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        if (n->type != kkxml::start_tag && n->type != kkxml::empty_element_tag) continue;
        const xml_node* child = n->first_child();
        if (!child) {
            add(n->name, kkval(""));
        } else if (child->type == kkxml::text_node || child->type == -1) {
            kkval value = child->value;
            add(n->name, value);
        }
    }
    return true;
}

bool kkcgi::write(const kkval& path) {
    const file_handle h = open_file(path, kkval("w+"));
    if (h == invalid_file_handle) return false;
    open_file_guard guard(h);
    bool written = true;
    rewind();
    kkval key;
    kkarr* values = nullptr;
    while (next(key, values)) {
        if (!values || values->count() == 0) continue;
        kkval text("");
        for (const kkarrnode* node = values->head(); node; node = node->next()) {
            kkval value = node->value;
            value.bytes().html_escape();  // bytes() makes it a string first
            // A CR would come back as a line feed, since the reader turns
            // every line end into one; as a reference it reads back intact.
            value.bytes().replace('\r', kkchar("&#13;"));
            text.concat("<");
            text.concat(key);
            text.concat(">");
            text.concat(value);
            text.concat("</");
            text.concat(key);
            text.concat(">\r\n");
        }
        // one write per key
        const int length = text.length();
        if (write_bytes(text, length, h) != length) written = false;
    }
    return written;
}

}  // namespace brevano
