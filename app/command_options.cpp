/*
 * Turns the words of a command line into a command_request: a table of option rows ties each long
 * and short option to a settings key and a kind, and one parser walks the words once. Each option
 * becomes a setting change, a source, or a field of the request. Plain words become operands and
 * sources. Text values, bounds and --set pairs pass through check_setting with the time the parse
 * was started at, so an age such as 7d is fixed then. Only the first error is kept, and --help or
 * --version ends the walk. A bound given alone then gets its other side opened at the front of the
 * changes.
 */
#include "app/command_options.h"

#include <algorithm>
#include <cctype>

#include "files/time_utils.h"
#include "listing/merged_sources.h"
#include "settings/listing_settings.h"

namespace brevano {

namespace {

using k = option_kind;

// Each row gives the long name, the short character (0 for none), the argument's name (nullptr
// when the option takes none), the settings key (nullptr when the option is no setting), the kind,
// a value, the choices and the help text. A flag stores its value under the key. A bound turns on
// the filter key held in its value. --one-file and --per-folder write the same key, so the one
// given last wins, since changes keep the command line's order.
const std::vector<option_row> rows = {
    {"output", 'o', "FILE", "save", k::output, nullptr, nullptr,
     "write the listing to FILE ('-': standard output, one listing of the whole tree); "
     "default: index.html in the listed folder"},
    {"style", 's', "STYLE", "format", k::style, nullptr, nullptr,
     "the listing's style: a template file of the data folder (tree.txt), its name "
     "without .txt (tree) or its name in styles.txt; default: download.txt"},
    {"recursive", 'r', nullptr, "subfolders", k::flag, "1", nullptr,
     "list the folders below the source too"},
    {"one-file", 0, nullptr, "subfolders_in_one_file", k::flag, "1", nullptr,
     "with -r: one listing of the whole tree"},
    {"per-folder", 0, nullptr, "subfolders_in_one_file", k::flag, "0", nullptr,
     "with -r: a listing in every folder, under the output's file name (default)"},
    {"site", 0, "OUTDIR", "site_folder", k::output, nullptr, nullptr,
     "write a site into the folder OUTDIR, outside the source: a page per folder, file links into the "
     "source (or under --base-url), paged past --page-rows rows; a later run replaces its own pages and "
     "removes those of folders gone"},
    {"page-rows", 0, "N", "page_rows", k::text, nullptr, nullptr,
     "with --site: the most rows of one page (default: 1000)"},
    {"changes", 0, "OLD", "changes_from", k::output, nullptr, nullptr,
     "list what changed from OLD to the source (NEW): each a snapshot file, a folder or an archive; "
     "added, removed, changed and renamed entries, through the changes style unless -s names another"},
    {"include", 'i', "MASKS", "mask", k::text, nullptr, nullptr,
     "list only files matching MASKS, wildcards separated by ';' (default: *)"},
    {"exclude", 'x', "MASKS", "skip_files", k::text, nullptr, nullptr,
     "leave out files matching MASKS"},
    {"include-folders", 0, "MASKS", "folder_include", k::text, nullptr, nullptr,
     "descend only into folders matching MASKS (default: *)"},
    {"exclude-folders", 0, "MASKS", "folder_skip", k::text, nullptr, nullptr,
     "leave out folders matching MASKS"},
    {"sort", 0, "ORDER", "order_files", k::choice, nullptr, sort_choices,
     "order entries by none (as read), name (default; digits by value, file2 before file10), extension, "
     "size or date"},
    {"reverse", 0, nullptr, "sort_order", k::flag, "1", nullptr, "sort in descending order"},
    {"date-format", 0, "FORMAT", "date_format", k::text, nullptr, nullptr,
     "write dates with strftime's FORMAT (default: %Y-%m-%d %H:%M)"},
    {"utc", 0, nullptr, "is_gmt_date", k::flag, "1", nullptr,
     "show dates in UTC rather than local time"},
    {"units", 0, "UNIT", "size_units", k::choice, nullptr, unit_choices,
     "write sizes in bytes (default), kilobytes, megabytes or auto (B, KB, MB, GB or TB for each, as ls -h)"},
    {"min-size", 0, "SIZE", "size_start", k::bound, "size_filter", nullptr,
     "list only files of SIZE or more: bytes, or with a unit K, M, G or T (10K, 1.5M, 2G; 1K = 1024)"},
    {"max-size", 0, "SIZE", "size_end", k::bound, "size_filter", nullptr, "list only files of SIZE or less"},
    {"newer", 0, "DATE", "time_start", k::bound, "time_filter", nullptr,
     "list only files modified at DATE or later: 2025-01-01 or 2025-01-01T12:00 in local time (add Z "
     "for UTC), or an age such as 7d, 12h, 30min, 2w"},
    {"older", 0, "DATE", "time_end", k::bound, "time_filter", nullptr, "list only files modified at DATE or before"},
    {"base-url", 0, "URL", "base_url", k::text, nullptr, nullptr,
     "start every link with URL, the listed folder's address on a web server (default: the "
     "way from the listing's folder to the listed one; '-o -' takes the current folder)"},
    {"no-readme", 0, nullptr, "show_readme", k::flag, "0", nullptr,
     "show no folder's README.md, README.txt or README above its rows (shown by default)"},
    {"checksum", 0, "KIND", "checksum", k::choice, nullptr, checksum_choices,
     "add each file's digest, KIND sha256, sha1 or md5 (default: none), and write SHA256SUMS, SHA1SUMS "
     "or MD5SUMS beside the listing for sha256sum -c"},
    {"hidden", 0, nullptr, "hide_hidden", k::flag, "0", nullptr,
     "list hidden entries too: names starting with '.', and on Windows hidden and system files"},
    {"junk", 0, nullptr, "hide_junk", k::flag, "0", nullptr,
     "list system and NAS junk too (Thumbs.db, .DS_Store, desktop.ini, $RECYCLE.BIN, "
     "System Volume Information, @eaDir, lost+found)"},
    {"gitignore", 0, nullptr, "use_gitignore", k::flag, "1", nullptr,
     "leave out what the .gitignore files along the tree (and a repository's .git/info/exclude) ignore, "
     "as git does; an ignored folder is not read"},
    {"exclude-from", 0, "FILE", "exclude_from", k::text, nullptr, nullptr,
     "leave out what the patterns in FILE match (one a line, as in .gitignore), from the top of the source"},
    {"endpoint", 0, "URL", "s3_endpoint", k::text, nullptr, nullptr,
     "list an s3:// source from the store at URL (MinIO, Ceph, R2, ...; default: AWS_ENDPOINT_URL, the "
     "profile's endpoint_url, or AWS for the region)"},
    {"path-style", 0, nullptr, "s3_path_style", k::flag, "1", nullptr,
     "put an s3:// source's bucket in the path of the store's address (endpoint/BUCKET/), not in its host name"},
    {"connections", 0, "N", "remote_connections", k::text, nullptr, nullptr,
     "list an s3:// source's folders on up to N connections at once (default: 8)"},
    {"snapshot", 0, "FILE", "snapshot_file", k::text, nullptr, nullptr,
     "keep what the run listed in the snapshot file FILE (SQLite), replacing the run of the same source; "
     "with --checksum, files unchanged since (size, date and identity) take their digest from it"},
    {"rehash", 0, nullptr, "rehash", k::flag, "1", nullptr,
     "with --checksum and --snapshot, read every file for its digest, even those the snapshot knows"},
    {"set", 0, "KEY=VALUE", nullptr, k::set_pair, nullptr, nullptr,
     "set any settings key (see KEYS below)"},
    {"settings", 'f', "FILE", nullptr, k::settings_file, nullptr, nullptr,
     "start from the settings in FILE, which the other options then change"},
    {"save-settings", 0, "FILE", nullptr, k::save_settings, nullptr, nullptr,
     "write the effective settings to FILE (without a source: only that)"},
    {"memory-limit", 0, "MIB", nullptr, k::memory_limit, nullptr, nullptr,
     "let the decoder of a compressed archive take up to MIB mebibytes of memory (default: 128); "
     "an archive that asks for more is refused"},
    {"from-list", 0, "FILE", nullptr, k::list_source, nullptr, nullptr,
     "list the entries that the file list FILE names ('-': standard input), in one listing: the JSON of "
     "rclone lsjson -R, one such JSON object a line, the records of find DIR -mindepth 1 -printf "
     "'%y\\t%s\\t%T@\\t%P\\0' (ended by NUL, so any name fits; '\\n' in place of '\\0' takes names "
     "without a newline), or an S3 Inventory's manifest.json (its CSV parts found below the manifest's "
     "folder or one above it); links are the entries' paths, under --base-url"},
    {"label", 0, "NAME", nullptr, k::label, nullptr, nullptr,
     "name the source that follows NAME in a listing of several sources (default: its folder's, archive's or "
     "list's own name; a repeated name gets \" (2)\", \" (3)\"...); each source becomes a top-level folder"},
    {"list-form", 0, "FORM", "list_form", k::choice, nullptr, list_form_choices,
     "read the file list as FORM: auto (default: from its content), rclone-json, json-lines, find or "
     "s3-inventory"},
    {"skip-bad-lines", 0, nullptr, "skip_bad_lines", k::flag, "1", nullptr,
     "leave out the bad lines of a file list and count them, rather than failing on the first"},
    {"quiet", 'q', nullptr, nullptr, k::quiet, nullptr, nullptr,
     "print no report on standard output"},
    {"force", 0, nullptr, nullptr, k::force, nullptr, nullptr,
     "replace a file under the output name that no listing wrote (without -o, and with -r in every folder, "
     "such a file is kept and reported)"},
    {"help", 'h', nullptr, nullptr, k::help, nullptr, nullptr, "show this help and exit"},
    {"version", 0, nullptr, nullptr, k::version, nullptr, nullptr,
     "show the version and exit"},
};

// The cast to unsigned char keeps tolower defined for bytes above 127. Only ASCII letters change
// case.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The number of single-character edits between a and b.
std::size_t edit_distance(const std::string& a, const std::string& b) {
    // Levenshtein distance kept in one row: before pass i, row[j] is the distance between a's
    // first i-1 characters and b's first j. diagonal carries the old row[j-1]. For example,
    // "ouptut" against "output" gives 2, since the swapped pair costs two substitutions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// " (did you mean '--output'?)" for a near miss of a long option, else "".
std::string suggestion(const std::string& name) {
    const option_row* best = nullptr;
    // Only a distance of 1 or 2 is suggested, and on a tie the earlier row stays. Distance 0
    // cannot occur here: an exact name is found before any suggestion is asked for.
    std::size_t best_distance = 3;
    for (const option_row& r : rows) {
        std::size_t d = edit_distance(name, r.long_name);
        if (d < best_distance) {
            best = &r;
            best_distance = d;
        }
    }
    return best ? std::string("; did you mean '--") + best->long_name + "'?" : "";
}

class parser {
public:
    parser(const std::vector<std::string>& words, std::int64_t now) : words_(words), now_(now) {}

    // at_ is a member because long_option and short_options may take the next word as an argument
    // by advancing it. A word of one character ("-", standard input) or one not starting with '-'
    // is an operand and a source. After "--" every word is one, and "--" alone already makes this
    // the options form.
    command_request run() {
        bool options_end = false;
        for (at_ = 0; at_ < words_.size() && ok() && !answered(); ++at_) {
            const std::string& w = words_[at_];
            if (options_end || w.size() < 2 || w[0] != '-') {
                request_.operands.push_back(w);
                take_source(w, false);
            } else if (w == "--") {
                options_end = true;
                request_.options_given = true;
            } else if (w[1] == '-') {
                long_option(w.substr(2));
            } else {
                short_options(w);
            }
        }
        // A trailing --label would otherwise be dropped without a word.
        if (!pending_label_.empty() && ok() && !answered())
            fail("'--label " + pending_label_ + "' names no source: give it before the source it names");
        // The action becomes usage_error only when a failure was recorded. open_other_bounds still
        // runs, and its changes go unused.
        if (!ok()) request_.action = command_action::usage_error;
        open_other_bounds();
        return request_;
    }

private:
    bool ok() const { return request_.error.empty(); }
    // --help and --version answer at once, as the GNU tools do
    bool answered() const { return request_.action != command_action::build; }
    // Later failures keep the first message, so the user sees the word that started the trouble.
    void fail(const std::string& error) {
        if (ok()) request_.error = error;
    }

    // An exact name wins even when it is also the prefix of another. Otherwise a unique prefix is
    // accepted, so "--rec" is --recursive. "--s" matches several rows and is refused as ambiguous
    // with all of them listed. compare stops at the row's end, so a name longer than the row's
    // never matches.
    const option_row* find_long(const std::string& name) {
        std::vector<const option_row*> matches;
        for (const option_row& r : rows) {
            if (name == r.long_name) return &r;
            if (std::string(r.long_name).compare(0, name.size(), name) == 0) matches.push_back(&r);
        }
        if (matches.size() == 1) return matches[0];
        if (matches.empty()) {
            fail("unrecognized option '--" + name + "'" + suggestion(name));
        } else {
            std::string list;
            for (const option_row* r : matches) list += std::string(" '--") + r->long_name + "'";
            fail("option '--" + name + "' is ambiguous; possibilities:" + list);
        }
        return nullptr;
    }

    // The argument comes after '=' or in the next word. That word is taken as it stands, even "-"
    // or one that starts with '-'. For example, "--output -" sends the listing to standard output.
    void long_option(const std::string& text) {
        std::size_t equals = text.find('=');
        std::string name = text.substr(0, equals);
        const option_row* row = find_long(name);
        if (!row) return;
        std::string shown = std::string("--") + row->long_name;
        if (!row->argument) {
            if (equals != std::string::npos) fail("option '" + shown + "' doesn't allow an argument");
            apply(*row, "", shown);
        } else if (equals != std::string::npos) {
            apply(*row, text.substr(equals + 1), shown);
        } else if (at_ + 1 < words_.size()) {
            apply(*row, words_[++at_], shown);
        } else {
            fail("option '" + shown + "' requires an argument");
        }
    }

    // Short options may be grouped, as in "-rq". An option that takes an argument uses the rest of
    // the word ("-oFILE") or else the next word, and that ends the group. A character no row has
    // fails the parse.
    void short_options(const std::string& word) {
        for (std::size_t i = 1; i < word.size() && ok() && !answered(); ++i) {
            const option_row* row = nullptr;
            // The scan keeps the last row with this character; the table gives each short
            // character to one row.
            for (const option_row& r : rows)
                if (r.short_name == word[i]) row = &r;
            std::string shown = std::string("-") + word[i];
            if (!row) {
                fail(std::string("invalid option -- '") + word[i] + "'");
            } else if (!row->argument) {
                apply(*row, "", shown);
            } else if (i + 1 < word.size()) {
                apply(*row, word.substr(i + 1), shown);  // -oFILE
                return;
            } else if (at_ + 1 < words_.size()) {
                apply(*row, words_[++at_], shown);
            } else {
                fail(std::string("option requires an argument -- '") + word[i] + "'");
            }
        }
    }

    void apply(const option_row& row, const std::string& argument, const std::string& shown) {
        // Any option at all, even -q alone, makes the run the options form.
        request_.options_given = true;
        switch (row.kind) {
        // A flag's change is stored as plain text, so the run applies it unresolved.
        case k::flag: request_.changes.push_back({row.key, row.value, k::text}); break;
        case k::text:
            // a text whose key takes only some values (a count) is checked
            set_checked(row.key, argument, bound_form::option, "invalid argument '" + argument + "' for '" + shown + "'");
            break;
        case k::output:
        // Output and style keep their kind: the run makes an output absolute (except "-") and
        // turns a style into a template file of the data folder.
        case k::style: request_.changes.push_back({row.key, argument, row.kind}); break;
        case k::choice: {
            std::string value;
            if (!choose(row.choices, argument, value))
                fail("invalid argument '" + argument + "' for '" + shown +
                     "'; valid arguments are " + choice_list(row.choices));
            else
                request_.changes.push_back({row.key, value, k::text});
            break;
        }
        case k::set_pair: {
            std::size_t equals = argument.find('=');
            // With no '=' the min keeps substr in range. Only the key is lowercased, never the
            // value.
            std::string key = lower(argument.substr(0, std::min(equals, argument.size())));
            const std::vector<std::string>& keys = listing_settings::keys();
            // An empty key ("=x") is refused like a missing '='. The value is checked in the form
            // the settings store, not in the options' form.
            if (equals == std::string::npos || equals == 0)
                fail("'" + shown + "' needs KEY=VALUE, not '" + argument + "'");
            else if (std::find(keys.begin(), keys.end(), key) == keys.end())
                fail("unknown settings key '" + key + "' for '" + shown + "'");
            else
                set_checked(key, argument.substr(equals + 1), bound_form::stored,
                            "invalid value '" + argument.substr(equals + 1) + "' for '" + key + "' in '" +
                                shown + "'");
            break;
        }
        // A bound that passes its check also turns on its filter ("size_filter" or "time_filter")
        // and is recorded for open_other_bounds.
        case k::bound:
            if (set_checked(row.key, argument, bound_form::option,
                            "invalid argument '" + argument + "' for '" + shown + "'")) {
                request_.changes.push_back({row.value, "1", k::text});
                bounds_given_.push_back(row.key);
            }
            break;
        case k::settings_file: request_.settings_files.push_back(argument); break;
        case k::save_settings: request_.save_settings = argument; break;
        case k::quiet: request_.quiet = true; break;
        // request_.list_source keeps the first file list only. Every --from-list still becomes a
        // source in the order given.
        case k::list_source:
            if (request_.list_source.empty()) request_.list_source = argument;
            take_source(argument, true);
            break;
        // One label waits at a time. take_source gives it to the next source and clears it, so a
        // second --label before any source fails.
        case k::label: {
            const std::string why = label_refusal(argument);
            if (!why.empty())
                fail("invalid argument '" + argument + "' for '" + shown + "': " + why);
            else if (!pending_label_.empty())
                fail("'--label " + pending_label_ + "' names no source: give it before the source it names");
            else
                pending_label_ = argument;
            break;
        }
        case k::force: request_.force = true; break;
        case k::memory_limit: {
            // whole mebibytes, up to what a 64-bit count of bytes holds
            const bool digits = !argument.empty() && argument.size() <= 12 &&
                                std::all_of(argument.begin(), argument.end(),
                                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
            const std::uint64_t mib = digits ? std::stoull(argument) : 0;
            if (mib == 0)
                fail("invalid argument '" + argument + "' for '" + shown + "': a number of mebibytes from 1");
            else
                request_.decoder_memory_limit = mib << 20;
            break;
        }
        // answered() now stops the walk, so later words, even bad ones, are not read.
        case k::help: request_.action = command_action::help; break;
        case k::version: request_.action = command_action::version; break;
        }
    }

    // A source, with the label given before it.
    void take_source(const std::string& text, bool list) {
        // The source keeps the word as given. The run makes its path absolute.
        request_.sources.push_back({text, pending_label_, list});
        pending_label_.clear();
    }

    // check_setting turns the text into the value settings store, using now_ for ages, and gives a
    // reason when it refuses. Only an accepted value becomes a change, and the return value tells
    // the bound case whether to turn on its filter.
    bool set_checked(const std::string& key, const std::string& text, bound_form form, const std::string& error) {
        std::string value;
        std::string reason = check_setting(key, text, now_, form, value);
        if (!reason.empty()) {
            fail(error + ": " + reason);
            return false;
        }
        request_.changes.push_back({key, value, k::text});
        return true;
    }

    // A bound given alone leaves the filter open on its other side, whatever
    // a settings file holds there (a stored end is usually the day it was
    // saved); --set can still name it.
    void open_other_bounds() {
        // The key is split at its last '_': "size_start" opens "size_end", and "time_end" opens
        // "time_start". A pair given together opens neither.
        for (const std::string& key : bounds_given_) {
            const std::size_t cut = key.rfind('_');
            const std::string other = key.substr(0, cut) + (key.compare(cut, 4, "_end") == 0 ? "_start" : "_end");
            if (std::find(bounds_given_.begin(), bounds_given_.end(), other) == bounds_given_.end())
                request_.changes.insert(request_.changes.begin(), {other, open_bound(other), k::text});
        }
    }

    // Held by reference: the words must outlive the parser.
    const std::vector<std::string>& words_;
    // The time that ages such as 7d or 12h count back from.
    std::int64_t now_;
    std::vector<std::string> bounds_given_;
    std::string pending_label_;
    // Index of the word being read, advanced past any argument an option takes.
    std::size_t at_ = 0;
    command_request request_;
};

}  // namespace

// The same table the parser reads, in the same order.
const std::vector<option_row>& option_rows() { return rows; }

command_request parse_command_line(const std::vector<std::string>& words, std::int64_t now) {
    // A given time makes age bounds resolve the same way on every call.
    return parser(words, now).run();
}

command_request parse_command_line(const std::vector<std::string>& words) {
    // Ages are counted from the current time.
    return parse_command_line(words, brevano::now());
}

}  // namespace brevano
