#include "settings/settings_file.h"

#include "files/file_io.h"
#include "markup/kkxml.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <new>
#include <string_view>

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

// Whether the bytes read so far are UTF-8, a sequence cut between two reads
// included.
class utf8_watch {
public:
    void feed(const kkval& chunk) {
        if (!valid_) return;
        std::string text = cut_ + std::string(chunk.text(), static_cast<std::size_t>(chunk.length()));
        const std::size_t tail = incomplete_utf8_tail(text);
        cut_ = text.substr(text.size() - tail);
        text.resize(text.size() - tail);
        valid_ = is_utf8(text);
    }
    bool valid() const { return valid_ && cut_.empty(); }

private:
    std::string cut_;
    bool valid_ = true;
};

// Parses the open file into tree; the reader's final answer (input_ended
// when the document is complete).
int parse_file(file_handle h, kkxml& xml, utf8_watch& encoding) {
    kkval chunk;
    kkval released;
    long long total = 0;
    for (;;) {
        const int n = read_bytes(chunk, settings_file::read_chunk_size, h);
        if (n < 0) return kkxml::node_not_created;  // reported as "unknown error."
        if (n == 0) break;
        encoding.feed(chunk);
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

// Every element with text or without content gives one value, nested ones
// included, in the order of the elements; an element whose content starts
// with an element, and everything that is not an element, gives none. With
// keys, only the first value of each of those keys is kept.
class element_values : public xml_listener {
public:
    element_values(kkhash_array& out, const std::vector<std::string>* keys) : out_(out), keys_(keys) {}

    void placed(const xml_node& node) override {
        if (waiting_) {
            // the first child of the element placed before it
            waiting_ = false;
            if (node.type == kkxml::text_node || node.type == -1) keep(waiting_name_, node.value);
        }
        if (node.type == kkxml::empty_element_tag) keep(node.name, kkval(""));
        if (node.type == kkxml::start_tag) {
            waiting_ = true;
            waiting_name_ = node.name;
        }
    }

    void emptied(const kkval& name) override {
        waiting_ = false;
        keep(name, kkval(""));
    }

private:
    void keep(const kkval& key, const kkval& value) {
        if (keys_) {
            const std::string_view name(key.text(), static_cast<std::size_t>(key.length()));
            if (std::find(keys_->begin(), keys_->end(), name) == keys_->end() || out_.find_array(key)) return;
        }
        kkval copy = value;
        out_.add(key, copy);
    }

    kkhash_array& out_;
    const std::vector<std::string>* keys_;
    bool waiting_ = false;
    kkval waiting_name_;
};

}  // namespace

bool settings_file::read(const kkval& path) { return read(path, nullptr); }

bool settings_file::read_first_values(const kkval& path, const std::vector<std::string>& keys) {
    return read(path, &keys);
}

bool settings_file::read(const kkval& path, const std::vector<std::string>* keys) {
    const file_handle h = open_file(path, kkval("r"));
    if (h == invalid_file_handle) {
        message_ = "Can't open file ";
        message_.concat(path);
        return false;
    }
    kkxml xml;
    xml.set_lower_case_names(true);
    int result;
    // The values wait apart until the whole file has proved well-formed:
    // a failed read adds nothing.
    kkhash_array found;
    utf8_watch encoding;
    try {
        element_values values(found, keys);
        xml.set_listener(&values);
        open_file_guard guard(h);
        result = parse_file(h, xml, encoding);
    } catch (const std::bad_alloc&) {
        // a file too large for the memory left fails like one the reader
        // cannot take in
        result = kkxml::node_not_created;
    }
    if (result != kkxml::input_ended) {
        xml.error_text(result, message_);
        return false;
    }
    // Earlier versions wrote the file in the system's legacy encoding: a file
    // that is not UTF-8 throughout is read in that one. It is written back as
    // UTF-8 when it is saved.
    const bool legacy = !encoding.valid();
    found.rewind();
    kkval key;
    kkarr* values = nullptr;
    while (found.next(key, values)) {
        if (!values) continue;
        for (kkarrnode* node = values->head(); node; node = node->next()) {
            if (!legacy) {
                add(key, node->value);
                continue;
            }
            const std::string text =
                legacy_text_to_utf8(std::string(node->value.text(), static_cast<std::size_t>(node->value.length())));
            kkval value("");
            value.bytes().append(text.data(), static_cast<int>(text.size()));
            add(key, value);
        }
    }
    return true;
}

bool settings_file::write(const kkval& path) {
    const file_handle h = open_file(path, kkval("w+"));
    if (h == invalid_file_handle) return false;
    open_file_guard guard(h);
    bool written = true;
    for_each_element([&](kkval& text) {
        // one write per key
        const int length = text.length();
        if (write_bytes(text, length, h) != length) written = false;
    });
    return written;
}

std::string settings_file::text() {
    std::string all;
    for_each_element([&](kkval& text) { all.append(text.text(), static_cast<std::size_t>(text.length())); });
    return all;
}

void settings_file::for_each_element(const std::function<void(kkval&)>& take) {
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
        take(text);
    }
}

}  // namespace brevano
