// An S3 Inventory report: its manifest.json names the CSV parts (gzipped or
// plain) and their columns (fileSchema); each row is one object, its key
// URL-encoded. A key that ends in "/" is a folder's marker object. Rows of
// older versions and delete markers (a versioned inventory) are left out.

#include "core/kkval.h"
#include "files/list_fields.h"
#include "files/list_input.h"
#include "files/list_readers.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace brevano {

namespace {

using json = nlohmann::json;

// Zero-based positions of the schema's columns in each row. A column the schema lacks stays -1,
// which turns off its handling below; only Key is required.
struct inventory_columns {
    int key = -1, size = -1, modified = -1, is_latest = -1, is_delete_marker = -1;
};

// Cuts spaces and tabs from both ends, as in " Size" after a comma; a blank name becomes empty.
std::string trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// Splits fileSchema at commas and numbers the names from 0: "Bucket, Key, Size" gives key 1 and
// size 2. A name listed twice takes its last position, and unknown names just use up an index.
inventory_columns columns_of(const std::string& schema) {
    inventory_columns c;
    int index = 0;
    for (std::size_t start = 0; start <= schema.size(); ++index) {
        std::size_t comma = schema.find(',', start);
        if (comma == std::string::npos) comma = schema.size();
        const std::string name = trimmed(std::string_view(schema).substr(start, comma - start));
        if (name == "Key") c.key = index;
        else if (name == "Size") c.size = index;
        else if (name == "LastModifiedDate") c.modified = index;
        else if (name == "IsLatest") c.is_latest = index;
        else if (name == "IsDeleteMarker") c.is_delete_marker = index;
        start = comma + 1;
    }
    return c;
}

// Splits one CSV row into fields ("" within quotes stands for one quote):
// false for a quote left open.
bool split_csv(std::string_view row, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (quoted) {
            if (c != '"') field += c;
            else if (i + 1 < row.size() && row[i + 1] == '"') field += '"', ++i;
            else quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(std::move(field));
    return !quoted;
}

// Both separators count, so a manifest path written with backslashes works.
bool is_separator(char c) { return c == '/' || c == '\\'; }

// Where a part named by its key in the destination bucket lies on this
// disk: a report copied down keeps its layout below some folder, so the key
// is looked for below the manifest's folder and each folder above it, with
// its leading folders dropped one at a time. Empty when none is there.
std::string local_part(const std::string& manifest, const std::string& key) {
    // folders holds the manifest's own folder with its separator, then each folder above it, and
    // last the empty prefix, which is the current folder: dl/inv/manifest.json gives dl/inv/, dl/
    // and "". A manifest path with no separator, or the empty one used for standard input, gives
    // only "".
    std::vector<std::string> folders;
    std::string folder = manifest;
    while (!folder.empty() && !is_separator(folder.back())) folder.pop_back();
    for (;;) {
        folders.push_back(folder);
        if (folder.empty()) break;
        folder.pop_back();
        while (!folder.empty() && !is_separator(folder.back())) folder.pop_back();
        if (folder.empty()) {
            folders.push_back(folder);
            break;
        }
    }
    // Each tail is tried against every folder before a leading name is dropped. For key
    // inv/data/p.csv the first tries are dl/inv/inv/data/p.csv and then dl/inv/data/p.csv, which
    // finds a report copied down into dl.
    for (std::size_t start = 0; start < key.size();) {
        const std::string tail = key.substr(start);
        for (const std::string& f : folders) {
            const std::string candidate = f + tail;
            // A size of 0 or more is taken as the file being there.
            if (file_size(kkval(candidate.c_str())) >= 0) return candidate;
        }
        const std::size_t slash = key.find('/', start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return {};
}

// A ".." among the key's names would lead above the folders looked in.
bool steps_up(const std::string& key) {
    // Names are split at either separator. Only a name that is exactly ".." counts, so "..." or
    // "a..b" does not. This runs before local_part, so no candidate path climbs out.
    for (std::size_t start = 0; start <= key.size();) {
        std::size_t cut = key.find_first_of("/\\", start);
        if (cut == std::string::npos) cut = key.size();
        if (key.compare(start, cut - start, "..") == 0) return true;
        start = cut + 1;
    }
    return false;
}

bool is_true(const std::string& field) { return field == "true" || field == "TRUE" || field == "True"; }

// One part's rows into the tree.
void read_part(list_input& in, const inventory_columns& c, list_reading& to) {
    std::vector<std::string> fields;
    std::string_view row;
    // This is the highest column index in use. Key is at least 0 here, so a row needs needed+1
    // fields for every known column to exist.
    const int needed = std::max({c.key, c.size, c.modified, c.is_latest, c.is_delete_marker});
    // Row numbers start at 1 in each part, to match the file name given to reading.
    for (std::uint64_t number = 1; !to.stopped() && in.next_record(row, '\n'); ++number) {
        // Rows ended by CRLF lose their CR before splitting.
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.empty()) continue;
        if (!split_csv(row, fields)) {
            to.bad_line(number, "a quoted field is not closed");
            continue;
        }
        if (static_cast<int>(fields.size()) <= needed) {
            to.bad_line(number, "the row has " + std::to_string(fields.size()) + " fields, the schema " +
                                    std::to_string(needed + 1) + " or more");
            continue;
        }
        // Without IsLatest or IsDeleteMarker columns every row is kept. With them, only current
        // versions that are not delete markers become entries; the rest are dropped silently, not
        // counted as bad lines.
        if ((c.is_latest >= 0 && !is_true(fields[c.is_latest])) ||
            (c.is_delete_marker >= 0 && is_true(fields[c.is_delete_marker])))
            continue;
        // The key is decoded in place and e.path views it, so the entry must be handed on before
        // the next row refills fields.
        std::string& key = fields[c.key];
        if (!decode_url_escapes(key)) {
            to.bad_line(number, "the key " + quoted_for_message(key) + " holds a bad %-escape");
            continue;
        }
        listed_entry e;
        e.path = key;
        e.is_folder = !key.empty() && key.back() == '/';
        // A folder marker's size stays 0, and so does every size when there is no Size column.
        if (c.size >= 0 && !e.is_folder) {
            const std::string fault = parse_listed_size(fields[c.size], e.size);
            if (!fault.empty()) {
                to.bad_line(number, fault);
                continue;
            }
        }
        if (c.modified >= 0 && !parse_rfc3339(fields[c.modified], e.time)) {
            to.bad_line(number, "the date " + quoted_for_message(fields[c.modified]) + " is no ISO 8601 date");
            continue;
        }
        to.entry(e, number);
    }
    if (in.failed()) to.fail(0, in.failure());
}

}  // namespace

void read_s3_inventory(list_input& manifest_in, const kkval& manifest_path, list_reading& to) {
    std::string text;
    std::string_view piece;
    while (manifest_in.next_record(piece, '\n')) text.append(piece.data(), piece.size()).push_back('\n');
    if (manifest_in.failed()) return to.fail(0, manifest_in.failure());
    const json manifest = json::parse(text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) return to.fail(0, "the manifest is no JSON object");
    const auto format = manifest.find("fileFormat");
    if (format == manifest.end() || !format->is_string() || (*format != "CSV" && *format != "csv"))
        return to.fail(0, "the inventory's \"fileFormat\" is not CSV (the only one read)");
    const auto schema = manifest.find("fileSchema");
    if (schema == manifest.end() || !schema->is_string()) return to.fail(0, "the manifest has no \"fileSchema\"");
    const inventory_columns columns = columns_of(schema->get<std::string>());
    if (columns.key < 0) return to.fail(0, "the inventory's \"fileSchema\" has no Key column");
    const auto files = manifest.find("files");
    if (files == manifest.end() || !files->is_array()) return to.fail(0, "the manifest has no \"files\" list");

    // "-" means the manifest came from standard input. The empty path then makes local_part look
    // only below the current folder.
    const std::string manifest_file = manifest_path.text() == std::string("-") ? std::string() : manifest_path.text();
    for (const json& part : *files) {
        const auto key = part.find("key");
        if (!part.is_object() || key == part.end() || !key->is_string())
            return to.fail(0, "a part of the manifest's \"files\" has no \"key\"");
        if (steps_up(key->get<std::string>()))
            return to.fail(0, "the part " + quoted_for_message(key->get<std::string>()) + " steps up with \"..\"");
        const std::string where = local_part(manifest_file, key->get<std::string>());
        if (where.empty())
            return to.fail(0, "the part " + quoted_for_message(key->get<std::string>()) +
                                  " is found neither below the manifest's folder nor above it");
        // Bad lines from here on are reported against this part's file.
        to.reading(where);
        list_input in{kkval(where.c_str())};
        if (in.failed()) return to.fail(0, in.failure());
        // The first two bytes are peeked, not consumed. The gzip magic 1f 8b switches the part to
        // decoding; anything else is read as plain CSV.
        const std::string_view magic = in.peek(2);
        if (magic.size() == 2 && static_cast<unsigned char>(magic[0]) == 0x1f &&
            static_cast<unsigned char>(magic[1]) == 0x8b)
            in.decode_gzip();
        read_part(in, columns, to);
        // A part that stops the reading ends it, and the remaining parts are not opened.
        if (to.stopped()) return;
    }
}

}  // namespace brevano
