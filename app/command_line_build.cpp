#include "app/command_line_build.h"

#include <cstdio>
#include <optional>
#include <filesystem>
#include <system_error>

#include "app/command_options.h"
#include "listing/data_folder.h"
#include "app/exit_status.h"
#include "app/failure_report.h"
#include "app/progress_line.h"
#include "app/usage_text.h"
#include "files/archive_kind.h"
#include "settings/settings_file.h"
#include "core/product.h"
#include "files/file_io.h"
#include "files/process_folders.h"
#include "files/snapshot_reader.h"
#include "listing/build_listing.h"
#include "listing/build_progress.h"
#include "listing/merged_sources.h"
#include "listing/read_remote.h"
#include "listing/reference_tables.h"
#include "settings/listing_settings.h"
#include "platform/access_failure.h"
#include "platform/program_start.h"
#include "platform/stop_request.h"

namespace brevano {

// Paths are UTF-8: u8path and u8string, which Windows' library does not
// take for granted of a narrow string.
namespace fs = std::filesystem;

namespace {

// False when the line could not be written (standard output closed, a full
// disk, a reader that went away).
bool print_line(kkval text) {
    text.concat("\n");
    return write_stdout(text);
}

void print_error(const std::string& message) {
    write_standard_error("kbrv20: " + message + "\n");
}

int usage_error(const std::string& message) {
    print_error(message);
    write_standard_error(help_hint());
    return exit_usage;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What a word of the command line names. A folder or an archive (by its
// extension, or a file that starts as one) is a source, never a settings
// file; a settings file is text that starts with "<", so no archive parses
// as one.
enum class word_kind { folder, archive, missing, other };

word_kind kind_of_word(const std::string& word) {
    // an object store's prefix or an archive on a web server: no local path
    if (is_remote_source(kkval(word.c_str()))) return word_kind::archive;
    std::error_code error;
    const fs::file_status status = fs::status(fs::u8path(word), error);
    if (fs::is_directory(status)) return word_kind::folder;
    // a missing archive is still one: the build says why it cannot be read
    if (archive_kind_by_name(word) != archive_kind::unknown) return word_kind::archive;
    if (status.type() == fs::file_type::not_found) return word_kind::missing;
    if (fs::is_regular_file(status) && archive_kind_of(kkval(word.c_str())) != archive_kind::unknown)
        return word_kind::archive;
    return word_kind::other;
}

std::string absolute(const std::string& path) {
    if (is_remote_source(kkval(path.c_str()))) return path;
    std::error_code error;
    fs::path made = fs::absolute(fs::u8path(path), error);
    return error ? path : made.lexically_normal().u8string();
}

// The template a style argument names: a file of the data folder, that name
// with ".txt" added, or a style's name in styles.txt (any case). Empty when
// none fits.
std::string template_of_style(const std::string& style, const reference_tables& formatter,
                              const std::string& data_folder) {
    std::error_code error;
    for (const std::string& file : {style, style + ".txt"})
        if (file.find_first_of("/\\") == std::string::npos &&
            fs::is_regular_file(fs::u8path(data_folder) / fs::u8path(file), error))
            return file;
    kkarr* names = formatter.styles.find_array(kkval("style_name"));
    kkarr* files = formatter.styles.find_array(kkval("style_file"));
    if (!names || !files) return "";
    kkarrnode* file = files->head();
    for (kkarrnode* name = names->head(); name && file; name = name->next(), file = file->next())
        if (lower(name->value.text()) == lower(style)) return file->value.text();
    return "";
}

std::string style_list(const reference_tables& formatter) {
    std::string list;
    kkarr* files = formatter.styles.find_array(kkval("style_file"));
    for (kkarrnode* n = files ? files->head() : nullptr; n; n = n->next())
        list += std::string(list.empty() ? "" : ", ") + n->value.text();
    return list.empty() ? "none" : list;
}

// Why a settings file cannot be read: the system's reason, or the reader's
// account of the markup it stumbled on.
std::string settings_failure(const std::string& path) {
    std::string reason = file_read_failure(path);
    if (!reason.empty()) return reason;
    settings_file probe;
    (void)probe.read_first_values(kkval(path.c_str()), {});  // only its message is wanted
    reason = probe.message().text();
    for (std::size_t at; (at = reason.find("\r\n")) != std::string::npos;) reason.replace(at, 2, " ");
    while (!reason.empty() && reason.back() == ' ') reason.pop_back();
    return reason.empty() ? "not a settings file" : reason;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : ", ") + w;
    return text;
}

// A step of a run: the exit status that ends the run there, or go_on.
using run_step = std::optional<int>;
constexpr run_step go_on = std::nullopt;

// One run of the command line, from the parsed words to the exit status.
class command_run {
public:
    explicit command_run(const command_request& request) : request_(request) {}

    int run() {
        if (const run_step step = sort_operands()) return *step;
        data_ = find_data_folder();
        formatter_.load_tables(kkval(data_.path.c_str()));
        if (const run_step step = resolve_changes()) return *step;
        if (options_form_ && settings_file_.empty() && source_.empty() && request_.save_settings.empty() &&
            !changed("path"))
            return usage_error("no folder or archive named");

        if (!settings_file_.empty()) {
            if (const run_step step = load_settings()) return *step;
        } else if (options_form_) {
            // listings read at a glance: sorted naturally, with short dates that no
            // locale makes ambiguous (a settings file keeps its own)
            project_.order_files = 5;
            project_.date_format = "%Y-%m-%d %H:%M";
            project_.show_readme = 1;
            // as ls and tree: hidden entries and junk only when asked for
            project_.hide_hidden = 1;
            project_.hide_junk = 1;
        }
        if (!source_.empty()) {
            project_.source = source_kind_;
            // standard input stays "-"
            project_.path = source_kind_ == 2 && source_ == "-" ? "-" : absolute(source_).c_str();
            // the sources named here replace those of a settings file
            project_.more_sources = more_sources_text(sources_).c_str();
        }
        for (const setting_change& c : changes_) *project_.field(c.key) = c.value.c_str();
        if (options_form_)
            if (const run_step step = check_choices()) return *step;

        if (!request_.save_settings.empty()) {
            if (!project_.save_file(kkval(request_.save_settings.c_str()))) {
                print_error("cannot write settings file '" + request_.save_settings +
                            "': " + file_create_failure(request_.save_settings));
                return exit_build_failed;
            }
            if (project_.path.length() == 0) return exit_listing_written;
        }
        return build();
    }

private:
    // A command line without options names a settings file in its first word
    // (later words are ignored), unless that word is a folder or an archive:
    // then it is the options form with none given. In the options form every
    // word is a source, and a settings file comes with --settings.
    run_step sort_operands() {
        const std::vector<std::string>& words = request_.operands;
        options_form_ = request_.options_given;
        if (!options_form_) {
            if (words.empty()) return usage_error("no settings file or source named");
            const word_kind kind = kind_of_word(words[0]);
            if (kind != word_kind::folder && kind != word_kind::archive) {
                settings_file_ = words[0];
                return go_on;
            }
            options_form_ = true;
        }
        // every source in the order given; several make one listing of them all
        for (const command_request::source_word& w : request_.sources) {
            given_source given;
            given.label = w.label;
            if (w.list) {
                given.kind = source_kind::file_list;
                given.path = w.text == "-" ? w.text : absolute(w.text);
            } else {
                const word_kind kind = kind_of_word(w.text);
                if (kind == word_kind::missing) {
                    print_error("cannot find '" + w.text + "': " + file_read_failure(w.text));
                    return exit_build_failed;
                }
                // the new side of a comparison may be a snapshot file
                const bool snapshot_side = kind == word_kind::other && comparing() && is_snapshot_file(w.text);
                if (kind == word_kind::other && !snapshot_side)
                    return usage_error("'" + w.text + "' is no folder and no archive (" + known_archive_kinds +
                                       "); a settings file comes with -f (--settings)");
                given.kind = kind == word_kind::folder ? source_kind::folder : source_kind::archive;
                given.path = absolute(w.text);
            }
            if (sources_.empty()) {
                source_ = w.text;
                source_kind_ = static_cast<int>(given.kind);
            }
            sources_.push_back(std::move(given));
        }
        if (comparing() && sources_.size() > 1)
            return usage_error("--changes compares one source with the snapshot or source it names, not several");
        const std::vector<std::string>& settings = request_.settings_files;
        if (settings.size() > 1)
            return usage_error("more than one settings file: '" + settings[0] + "' and '" + settings[1] + "'");
        if (!settings.empty()) settings_file_ = settings[0];
        return go_on;
    }

    // Whether the command line asks for the changes since a snapshot or
    // source (--changes).
    bool comparing() const {
        for (const setting_change& c : request_.changes)
            if (c.key == "changes_from") return true;
        return false;
    }

    // Whether the output is the one the options form names itself (no -o,
    // no save key, no settings file): a file there that no listing wrote is
    // the user's.
    bool output_named_by_default() const {
        return options_form_ && settings_file_.empty() && !to_stdout_ && !changed("save");
    }

    // Reads the settings file into the record; a folder or an archive is
    // never read as one, and a file that holds none of the keys is none.
    run_step load_settings() {
        const word_kind kind = kind_of_word(settings_file_);
        std::string reason;
        std::vector<std::string> missing;
        if (kind == word_kind::folder)
            reason = "it is a folder";
        else if (kind == word_kind::archive)
            reason = "it is an archive";
        else if (kind == word_kind::missing)
            reason = file_read_failure(settings_file_);
        else if (!project_.load_file(kkval(settings_file_.c_str()), missing))
            reason = settings_failure(settings_file_);
        else if (missing.size() == listing_settings::required_key_count())
            reason = "it holds none of the settings keys";
        if (reason.empty()) {
            if (!missing.empty())
                print_error("warning: settings file '" + settings_file_ + "' lacks " + joined(missing) +
                            "; a missing key is empty (an empty mask lists no files)");
            return go_on;
        }
        report("Can't read " + settings_file_ + " file.");
        if (options_form_)
            print_error("cannot read settings file '" + settings_file_ + "': " + reason);
        else if (kind == word_kind::missing)
            print_error("cannot find '" + settings_file_ + "': " + reason);
        else
            print_error("'" + settings_file_ + "' is no folder, no archive (" + known_archive_kinds +
                        ") and no settings file: " + reason);
        if (kind == word_kind::folder || kind == word_kind::archive)
            write_standard_error("To list it, name it without -f: kbrv20 [OPTION]... '" + settings_file_ + "'\n");
        return exit_settings_unreadable;
    }

    bool changed(const std::string& key) const {
        for (const setting_change& c : changes_)
            if (c.key == key) return true;
        return false;
    }

    // Choices of the options form that could only give a surprise: a
    // per-folder output that names a folder (each listing goes into its own
    // folder), a filter on with no bounds named, or bounds that keep nothing.
    run_step check_choices() {
        if (project_.site_folder.length() > 0 && to_stdout_)
            return usage_error("a site is a folder of pages: it cannot go to standard output ('-o -')");
        if (!output_word_.empty() && output_word_.find_first_of("/\\") != std::string::npos &&
            project_.subfolders.as_bool() && !project_.subfolders_in_one_file.as_bool() && !to_stdout_ &&
            project_.site_folder.length() == 0)
            return usage_error("with -r every folder gets a listing of its own, under the output's file name; '" +
                               output_word_ + "' names a folder: give a file name (-o " +
                               fs::u8path(output_word_).filename().u8string() +
                               "), or add --one-file for one listing of the whole tree there");
        const struct {
            const char* filter;
            const char* start;
            const char* end;
            const char* what;
            const char* options;
            const char* beyond;
        } filters[] = {
            {"time_filter", "time_start", "time_end", "times", "--newer or --older", "is after"},
            {"size_filter", "size_start", "size_end", "sizes", "--min-size or --max-size", "is more than"},
        };
        for (const auto& f : filters) {
            if (!project_.field(f.filter)->as_bool()) continue;
            if (settings_file_.empty() && !changed(f.start) && !changed(f.end))
                return usage_error(std::string(f.filter) + " is on but no " + f.what + " are named: give " +
                                   f.options + " (or --set " + f.start + "=... and " + f.end + "=...)");
            const std::int64_t start = project_.field(f.start)->as_int(), end = project_.field(f.end)->as_int();
            if ((changed(f.filter) || changed(f.start) || changed(f.end)) && start > end)
                return usage_error(std::string("the ") + f.what + " named keep no file: " + f.start + " (" +
                                   std::to_string(start) + ") " + f.beyond + " " + f.end + " (" + std::to_string(end) +
                                   ")");
        }
        return go_on;
    }

    // The output and style options, as the settings store them.
    run_step resolve_changes() {
        for (setting_change c : request_.changes) {
            if (c.key == "save") output_word_ = c.value;
            if (c.kind == option_kind::output) {
                if (c.key == "save") to_stdout_ = c.value == "-";
                if (to_stdout_ && c.key == "save") continue;
                c.value = absolute(c.value);
            } else if (c.kind == option_kind::style) {
                std::string file = template_of_style(c.value, formatter_, data_.path);
                if (file.empty())
                    return usage_error("unknown style '" + c.value + "' in " + data_.path +
                                       "; styles: " + style_list(formatter_));
                c.value = file;
            }
            changes_.push_back(c);
        }
        // a comparison is written through the changes style unless one is named
        if (comparing() && !changed("format") && settings_file_.empty())
            changes_.push_back({"format", "changes.txt", option_kind::style});
        return go_on;
    }

    // The report of the settings-file form: the product's title, then one line.
    void report(const std::string& line) {
        if (request_.quiet || to_stdout_) return;
        bool printed = print_line(kkval(product_title));
        printed = print_line(kkval(line.c_str())) && printed;
        if (!printed) report_failed_ = true;
    }

    build_subject subject() const {
        build_subject s;
        s.source = source_kind_of(project_.source.as_int());
        s.source_path = source_.empty() ? project_.path.text() : source_;
        std::string save = project_.save.text();
        if (project_.site_folder.length() > 0) {
            s.output = project_.site_folder.text();
        } else if (to_stdout_) {
            s.output = "standard output";
        } else if (save.find_first_of("/\\") != std::string::npos) {
            s.output = save;
        } else if (sources_.size() > 1) {
            // several sources: a bare name goes into the current folder
            std::error_code error;
            s.output = (fs::current_path(error) / fs::u8path(save)).u8string();
        } else {
            // a bare name goes beside the source
            fs::path beside = s.source == source_kind::folder ? fs::u8path(s.source_path)
                                                              : fs::u8path(s.source_path).parent_path();
            s.output = (beside / fs::u8path(save)).u8string();
        }
        s.template_file = (fs::u8path(data_.path) / fs::u8path(project_.format.text())).u8string();
        std::error_code error;
        s.temp_folder = fs::temp_directory_path(error).u8string();
        s.memory_limit = request_.decoder_memory_limit;
        s.exclude_file = project_.exclude_from.text();
        // a snapshot file that is the source is named as the source is
        s.snapshot_file = project_.snapshot_file.length() > 0 ? project_.snapshot_file.text() : s.source_path;
        return s;
    }

    int build() {
        kkval data_folder(data_.path.c_str());
        listing_filters filters(project_);
        listing_parameters p = listing_parameters_of(project_, formatter_, data_folder, filters.filters());
        build_progress progress;
        build_watcher watch;
        watch.progress = &progress;
        // Ctrl-C stops the build at its next safe point, its files removed
        watch_stop_requests(&progress.cancel_requested);
        if (!settings_file_.empty()) p.settings_file = settings_file_.c_str();
        std::vector<std::string> skipped;
        watch.folder_skipped = kept_in(skipped);
        p.force = request_.force;
        p.output_recorded = output_named_by_default();
        p.decoder_memory_limit = request_.decoder_memory_limit;
        kkval temp;
        build_outcome outcome;
        if (to_stdout_) {
            // standard output takes one listing, through a file of our own
            if (!temp_file_name(temp)) outcome = no_temp_file();
            p.save = temp;
            p.one_file = 1;
            // the page is read where its output is sent, unknown here: most
            // often a file in the current folder
            std::error_code error;
            p.page_folder = fs::current_path(error).u8string().c_str();
        }
        if (outcome.ok()) {
            progress_line line(progress);
            outcome = build_listing(p, watch);
        }
        const build_result code = outcome.code;
        bool copied = true;
        if (to_stdout_ && temp.length() > 0) {
            // a listing with unread folders is written all the same
            if (code == build_ok || code == build_folders_unreadable || code == build_changes_without_digests)
                copied = copy_to_stdout(temp);
            delete_file(temp);
        }

        // a code without a text of its own (800) shows the settings path
        std::string text = build_result_text(code, source_kind_of(project_.source.as_int()));
        if (text.empty()) text = settings_file_.empty() ? subject().source_path : settings_file_;
        report(text);
        if (outcome.digests_counted && !request_.quiet && !to_stdout_ &&
            !print_line(kkval(digest_count_text(outcome).c_str())))
            report_failed_ = true;
        for (const std::string& folder : skipped) print_error("skipped " + folder);
        if (outcome.lines_skipped > 0)
            print_error("skipped " + std::to_string(outcome.lines_skipped) + " bad line" +
                        (outcome.lines_skipped == 1 ? "" : "s") + " of the file list '" + subject().source_path + "'");
        watch_stop_requests(nullptr);
        if (stop_requested()) end_as_requested();
        if (!copied) {
            print_error("write error on standard output");
            return exit_build_failed;
        }
        // a report that could not be written is a failure as much as the build's
        if (code == build_ok && report_failed_) return exit_build_failed;
        if (code == build_ok) return exit_listing_written;
        if (project_.path.length() == 0)
            print_error("the settings name no folder or archive: their path is empty");
        else if (!outcome.failed_source.empty())
            print_error(failed_source_text(outcome));
        else
            print_error(build_failure_text(outcome, subject()));
        if (code == build_folders_skipped || code == build_folders_unreadable || code == build_site_pages_failed ||
            code == build_changes_without_digests)
            return exit_listing_incomplete;
        // as a library missing at start would: the run needs it, and only
        // a remote source does
        if (code == build_http_library_missing) return exit_library_missing;
        if (code == build_template_missing && !data_.found) {
            std::string places;
            for (const auto& place : data_.looked_in) places += "\n  " + place.path;
            print_error("no data folder holds styles.txt; looked in:" + places);
        }
        return exit_build_failed;
    }

    // A listing of several sources that one of them stopped: that source's
    // failure, and that nothing was written.
    std::string failed_source_text(const build_outcome& outcome) const {
        build_subject s = subject();
        s.source = outcome.failed_source_kind;
        s.source_path = outcome.failed_source;
        return build_failure_text(outcome, s) + "; nothing was written: every source of a listing of several is "
                                                "read whole first";
    }

    // How many files were read for their digest, and how many took it from
    // the snapshot.
    static std::string digest_count_text(const build_outcome& outcome) {
        return "Digests: " + std::to_string(outcome.digests_read) + " file" + (outcome.digests_read == 1 ? "" : "s") +
               " read, " + std::to_string(outcome.digests_reused) + " taken from the snapshot.";
    }

    // No temporary file for the listing on standard output: the system's
    // reason is asked of the temporary folder at once.
    static build_outcome no_temp_file() {
        build_outcome outcome;
        outcome.code = build_no_temp_file;
        std::error_code error;
        outcome.path = fs::temp_directory_path(error).string();
        outcome.system_error = file_create_failure(outcome.path + "/brevano-probe");
        return outcome;
    }

    static bool copy_to_stdout(kkval& file) {
        file_handle in = open_file(file, kkval("r"));
        if (in == invalid_file_handle) return false;
        kkval chunk;
        bool ok = true;
        int n = 0;
        while (ok && (n = read_bytes(chunk, 1 << 16, in)) > 0) ok = write_stdout(chunk);
        close_file(in);
        return ok && n == 0;
    }

    const command_request& request_;
    std::string settings_file_;
    std::string source_;  // as the user named it (the first)
    std::vector<given_source> sources_;  // every source named, the first one too
    bool options_form_ = false;
    std::string output_word_;  // the output as the command line names it
    int source_kind_ = 0;
    std::vector<setting_change> changes_;
    bool to_stdout_ = false;
    bool report_failed_ = false;
    data_folder_search data_;
    reference_tables formatter_;
    listing_settings project_;
};

}  // namespace

int run_command_line(const std::vector<std::string>& words) {
    command_request request = parse_command_line(words);
    switch (request.action) {
    case command_action::usage_error: return usage_error(request.error);
    case command_action::help:
        write_stdout(kkval(help_text(find_data_folder()).c_str()));
        return exit_listing_written;
    case command_action::version:
        write_stdout(kkval(version_text().c_str()));
        return exit_listing_written;
    case command_action::build: break;
    }
    return command_run(request).run();
}

}  // namespace brevano
