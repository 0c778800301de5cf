#pragma once

// What the readers of each list form share: where their entries and their
// bad lines go. Each reader reads its form from a list_input and hands
// every entry to a list_reading, which places it in the tree.

#include <cstdint>
#include <string>

#include "files/file_list.h"
#include "files/listed_entry.h"

namespace brevano {

class list_input;

class list_reading {
public:
    list_reading(kkfile_tree& tree, bool skip_bad_lines, std::string file)
        : tree_(tree), skip_(skip_bad_lines), file_(std::move(file)) {}

    // Places e, named at line: false when the reader should stop (its path
    // was bad and bad lines are not skipped).
    bool entry(const listed_entry& e, std::uint64_t line) {
        const std::string fault = tree_.add(e, line);
        return fault.empty() || bad_line(line, fault);
    }
    // A line that names no entry: false when the reader should stop.
    bool bad_line(std::uint64_t line, const std::string& reason) {
        if (skip_) {
            ++result_.skipped;
            return true;
        }
        fail(line, reason);
        return false;
    }
    // A fault that no skipping passes over (the input cannot be read, or its
    // form is broken past a line): the read stops.
    void fail(std::uint64_t line, const std::string& reason) {
        if (!result_.ok()) return;
        result_.failure = reason;
        result_.file = file_;
        result_.line = line;
    }
    bool stopped() const { return !result_.ok(); }
    // The file the next lines come from (a part of an inventory).
    void reading(std::string file) { file_ = std::move(file); }
    const std::string& file() const { return file_; }

    // The tree's own checks once every entry is in.
    list_read finish() {
        if (result_.ok()) {
            const listed_tree::conflict c = tree_.finish(skip_, result_.skipped);
            if (!c.reason.empty()) fail(c.line, c.reason);
        }
        return result_;
    }

private:
    listed_tree tree_;
    bool skip_;
    std::string file_;
    list_read result_;
};

// rclone lsjson's JSON array of objects.
void read_json_array(list_input& in, list_reading& to);
// One such object on each line.
void read_json_lines(list_input& in, list_reading& to);
// Records of find -printf '%y\t%s\t%T@\t%P' ended by terminator.
void read_find_records(list_input& in, list_reading& to, char terminator);
// An S3 Inventory report from its manifest: manifest_path is where the
// manifest was read ("-" for standard input), the parts are found from
// there.
void read_s3_inventory(list_input& manifest, const kkval& manifest_path, list_reading& to);

}  // namespace brevano
