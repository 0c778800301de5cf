#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/kkhash_array.h"
#include "core/kkval.h"

namespace brevano {

// The store of settings files and data tables: a map from key to a list of
// values, read from and written to a flat sequence of elements, one per
// value, named by the key, with the value as escaped text:
//   <mask>*.htm;*.txt</mask>CR LF
//   <path>C:\Sales &amp; Costs</path>CR LF
class settings_file : public kkhash_array {
public:
    // Bytes read from the file per step; the document is parsed as it comes.
    static constexpr int read_chunk_size = 8092;

    // Appends the values of the file at path to the map (keys lower-cased,
    // references decoded, line ends read as LF). On failure answers false,
    // sets message() and leaves the map as it was: "Can't open file " and the
    // path, or the reader's "Line: ..., column: ...\r\nError: ..." text.
    // The file is parsed as it is read: memory holds the values and the
    // names of the open elements, never the whole document, and running out
    // of it fails the read like a file the reader cannot take in.
    [[nodiscard]] bool read(const kkval& path);

    // The same, keeping only the first value of each of keys (lower case)
    // and nothing else, so that a file of anything else costs no memory.
    [[nodiscard]] bool read_first_values(const kkval& path, const std::vector<std::string>& keys);

    // Replaces the file at path with the whole map: keys in byte order, one
    // element per value, values escaped (a CR as "&#13;", so that CR LF
    // reads back as CR LF), each element ended by CR LF. False
    // when the file cannot be opened or a write fails; message() is kept.
    [[nodiscard]] bool write(const kkval& path);
    // What write puts in the file.
    std::string text();

    // The text of the last failed read; the integer 0 before any.
    const kkval& message() const { return message_; }

private:
    bool read(const kkval& path, const std::vector<std::string>* keys);
    // The elements of each key with values, in byte order of the keys.
    void for_each_element(const std::function<void(kkval&)>& take);

    kkval message_;
};

}  // namespace brevano
