// The JSON forms of a file list: rclone lsjson's array of objects, read as
// a stream of parse events (a list of millions of entries is never a
// document in memory), and one object a line.

#include "files/list_input.h"
#include "files/list_readers.h"
#include "files/list_fields.h"

#include <nlohmann/json.hpp>

#include <iterator>

namespace brevano {

namespace {

using json = nlohmann::json;

// list_input's bytes as the parser reads them, one at a time.
class input_bytes {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    // A default-made one is the end that sax_parse compares against.
    input_bytes() = default;
    explicit input_bytes(list_input& in) : in_(&in) {}
    // current_ keeps a fetched byte until ++, so looking at one position twice takes one byte from
    // list_input, not two.
    char operator*() const {
        load();
        return static_cast<char>(current_);
    }
    input_bytes& operator++() {
        load();
        current_ = unloaded;
        return *this;
    }
    // only ever compared with the end, a default-made one
    bool operator==(const input_bytes& other) const { return at_end() == other.at_end(); }
    bool operator!=(const input_bytes& other) const { return !(*this == other); }

private:
    static constexpr int unloaded = -2;
    // Deciding whether this is the end loads the next byte, so a comparison can itself read input.
    bool at_end() const {
        if (!in_) return true;
        load();
        return current_ < 0;
    }
    void load() const {
        if (current_ == unloaded) current_ = in_->next_byte();
    }
    list_input* in_ = nullptr;
    mutable int current_ = unloaded;
};

// The parser's message without its own prefix and position: the line is
// told by the list's reader.
std::string json_fault(const nlohmann::detail::exception& ex) {
    std::string text = ex.what();
    const std::size_t column = text.find("column ");
    if (column != std::string::npos) {
        const std::size_t colon = text.find(": ", column);
        if (colon != std::string::npos) return "bad JSON: " + text.substr(colon + 2);
    }
    const std::size_t prefix = text.find("] ");
    return "bad JSON: " + (prefix == std::string::npos ? text : text.substr(prefix + 2));
}

// The parse events of entry objects at one depth: an array's items (depth
// 1) or a line's object (depth 0). Each object's fields are gathered, then
// handed on as one entry.
class entry_events : public nlohmann::json_sax<json> {
public:
    // depth_ counts the containers open. Entries are objects opened at entry_depth_, and their
    // fields sit one level deeper. in_ is null for the line form, whose line numbers then come
    // from start_line.
    entry_events(list_reading& to, int entry_depth, list_input* in) : to_(to), entry_depth_(entry_depth), in_(in) {}

    // A new line of its own: what a broken line left is dropped.
    void start_line(std::uint64_t line) {
        // Resetting depth_ drops whatever a line cut off mid-object by a parse error left open.
        line_ = line;
        depth_ = 0;
        hashes_ = false;
    }

    bool null() override { return scalar("null"); }
    bool boolean(bool v) override {
        if (field_level() && key_ == "IsDir") {
            is_dir_ = v;
            has_is_dir_ = true;
            return true;
        }
        return scalar("a boolean");
    }
    bool number_integer(number_integer_t v) override {
        // A negative size is noted here, not rejected; end_entry reports it only for a file.
        if (field_level() && key_ == "Size") {
            size_ = v;
            has_size_ = true;
            size_fault_ = v < 0 ? "the size is negative" : nullptr;
            return true;
        }
        return scalar("a number");
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (field_level() && key_ == "Size") {
            size_ = 0;
            has_size_ = true;
            // Unsigned values above largest_listed_size are faulted. size_ is set only when the
            // value fits an int64, and otherwise stays 0.
            size_fault_ = v > largest_listed_size ? "the size is too large" : nullptr;
            if (!size_fault_) size_ = static_cast<std::int64_t>(v);
            return true;
        }
        return scalar("a number");
    }
    bool number_float(number_float_t, const string_t&) override {
        if (field_level() && key_ == "Size") {
            has_size_ = true;
            size_fault_ = "the size is no whole number of bytes";
            return true;
        }
        return scalar("a number");
    }
    bool string(string_t& v) override {
        if (field_level()) {
            if (key_ == "Path") {
                // Swapping takes the parser's string without a copy; other string fields at this
                // level are passed over.
                path_.swap(v);
                has_path_ = true;
            } else if (key_ == "ModTime") {
                mod_time_.swap(v);
                has_mod_time_ = true;
            }
            return true;
        }
        // Strings two levels into the entry count as digests only inside the Hashes object, under
        // md5, sha1 or sha256; other names are dropped.
        if (hashes_ && depth_ == entry_depth_ + 2) {
            if (hash_key_ == "md5") md5_.swap(v);
            else if (hash_key_ == "sha1") sha1_.swap(v);
            else if (hash_key_ == "sha256") sha256_.swap(v);
            return true;
        }
        return scalar("a string");
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        // In the array form, an object at depth 0 means the list is one object rather than an
        // array, which ends the whole read.
        if (depth_ == 0 && entry_depth_ == 1) {
            to_.fail(line_of_value(), "the list is no JSON array of entries");
            return false;
        }
        if (depth_ == entry_depth_) begin_entry();
        else if (field_level() && key_ == "Hashes") hashes_ = true;
        ++depth_;
        return true;
    }
    bool key(string_t& k) override {
        if (field_level()) key_.swap(k);
        else if (hashes_ && depth_ == entry_depth_ + 2) hash_key_.swap(k);
        return true;
    }
    bool end_object() override {
        --depth_;
        // Closing the Hashes object, back at field depth, ends digest mode before the entry's own
        // close.
        if (depth_ == entry_depth_ + 1) hashes_ = false;
        if (depth_ == entry_depth_) return end_entry();
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0 && entry_depth_ == 1) {
            ++depth_;
            return true;
        }
        // An array where an entry is due starts an entry that is already faulted. Its items are
        // then ignored, and the fault is reported when the array closes.
        if (depth_ == entry_depth_) {
            begin_entry();
            fault_ = "the entry is no JSON object";
        }
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        if (depth_ == entry_depth_ && fault_) return end_entry();
        return true;
    }
    // In an array nothing after a fault can be read; a line of its own is
    // one bad line.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        // The line is wherever byte_line stands in the input. Returning false stops this parse,
        // and read_json_lines goes on to the next line unless bad_line has stopped the reading.
        if (in_)
            to_.fail(in_->byte_line(), json_fault(ex));
        else
            to_.bad_line(line_, json_fault(ex));
        return false;
    }

private:
    bool field_level() const { return depth_ == entry_depth_ + 1 && !hashes_; }

    // A value where an entry is due is none; a field of a type it does not
    // have is noted, and any other field is passed over.
    bool scalar(const char* what) {
        // A bare value at the top of the array form means no array of entries was given.
        if (depth_ == 0 && entry_depth_ == 1) {
            to_.fail(line_of_value(), "the list is no JSON array of entries");
            return false;
        }
        // A value where an entry is due becomes a faulted entry that is reported at once: in [1,
        // {...}] the 1 is one bad entry.
        if (depth_ == entry_depth_) {
            begin_entry();
            fault_ = "the entry is no JSON object";
            return end_entry();
        }
        // Only Path, ModTime, Size and IsDir are checked. A later wrong-typed field replaces an
        // earlier note, and an entry that is already faulted records none.
        if (field_level() && !fault_) {
            if (key_ == "Path" || key_ == "ModTime") wrong_type_ = "\"" + key_ + "\" is " + what + ", not a string";
            else if (key_ == "Size") wrong_type_ = "\"Size\" is " + std::string(what) + ", not a number";
            else if (key_ == "IsDir") wrong_type_ = "\"IsDir\" is " + std::string(what) + ", not true or false";
        }
        return true;
    }
    std::uint64_t line_of_value() const { return in_ ? in_->byte_line() : line_; }

    void begin_entry() {
        // In the array form, the entry's line is where the input stands as its object opens.
        if (in_) line_ = in_->byte_line();
        has_path_ = has_size_ = has_mod_time_ = has_is_dir_ = false;
        is_dir_ = false;
        size_ = 0;
        size_fault_ = nullptr;
        fault_ = nullptr;
        key_.clear();
        wrong_type_.clear();
        path_.clear();
        mod_time_.clear();
        md5_.clear();
        sha1_.clear();
        sha256_.clear();
    }

    bool end_entry() {
        // The checks run in a fixed order, so only the first fault is told: not an object, then a
        // field's wrong type, then the first missing of Path, IsDir, ModTime and Size, then a
        // file's bad size, then the date. A folder still needs a Size field. The result of entry
        // or bad_line goes back to the parser, so false stops it.
        if (fault_) return to_.bad_line(line_, fault_);
        if (!wrong_type_.empty()) return to_.bad_line(line_, wrong_type_);
        const char* missing = !has_path_ ? "Path" : !has_is_dir_ ? "IsDir" : !has_mod_time_ ? "ModTime"
                              : !has_size_ ? "Size" : nullptr;
        if (missing) return to_.bad_line(line_, std::string("the entry has no \"") + missing + "\"");
        // rclone gives a folder the size -1
        if (!is_dir_ && size_fault_) return to_.bad_line(line_, size_fault_);
        listed_entry e;
        if (!parse_rfc3339(mod_time_, e.time))
            return to_.bad_line(line_, "\"ModTime\" " + quoted_for_message(mod_time_) + " is no RFC 3339 date");
        e.path = path_;
        e.is_folder = is_dir_;
        e.size = is_dir_ ? 0 : static_cast<std::uint64_t>(size_);
        e.md5 = md5_;
        e.sha1 = sha1_;
        e.sha256 = sha256_;
        // e views this object's strings, which stay valid while entry runs; begin_entry clears
        // them for the next entry.
        return to_.entry(e, line_);
    }

    list_reading& to_;
    const int entry_depth_;
    list_input* in_;
    int depth_ = 0;
    bool hashes_ = false;
    std::uint64_t line_ = 0;
    std::string key_, hash_key_;
    bool has_path_ = false, has_size_ = false, has_mod_time_ = false, has_is_dir_ = false;
    bool is_dir_ = false;
    std::int64_t size_ = 0;
    const char* size_fault_ = nullptr;
    const char* fault_ = nullptr;
    std::string wrong_type_;
    std::string path_, mod_time_, md5_, sha1_, sha256_;
};

}  // namespace

void read_json_array(list_input& in, list_reading& to) {
    // sax_parse runs until the bytes end or a handler returns false.
    entry_events events(to, 1, &in);
    json::sax_parse(input_bytes(in), input_bytes(), &events);
    // fail keeps only the first failure, so a fault found while parsing stays the one reported.
    if (in.failed()) to.fail(0, in.failure());
}

void read_json_lines(list_input& in, list_reading& to) {
    entry_events events(to, 0, nullptr);
    std::string_view line;
    // Blank lines are skipped but still counted, so the numbers match the file's lines.
    for (std::uint64_t number = 1; !to.stopped() && in.next_record(line, '\n'); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        events.start_line(number);
        json::sax_parse(line.begin(), line.end(), &events);
    }
    if (in.failed()) to.fail(0, in.failure());
}

}  // namespace brevano
