#include "app/command_line_build.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/command_options.h"
#include "app/data_folder.h"
#include "app/exit_status.h"
#include "app/failure_report.h"
#include "app/progress_line.h"
#include "app/usage_text.h"
#include "files/archive_kind.h"
#include "core/kkcgi.h"
#include "core/product.h"
#include "files/file_io.h"
#include "files/process_folders.h"
#include "listing/build_listing.h"
#include "listing/build_progress.h"
#include "listing/html_list_formatter.h"
#include "listing/html_list_project.h"
#include "platform/access_failure.h"

namespace brevano {

namespace fs = std::filesystem;

namespace {

// False when the line could not be written (standard output closed, a full
// disk, a reader that went away).
bool print_line(kkval text) {
    text.concat("\n");
    return write_stdout(text);
}

void print_error(const std::string& message) {
    std::fprintf(stderr, "kbrv20: %s\n", message.c_str());
}

int usage_error(const std::string& message) {
    print_error(message);
    std::fputs(help_hint(), stderr);
    return exit_usage;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A word the option form takes as the source: a folder, a file name with an
// archive's extension, or a file that starts as an archive (a settings file
// never does: it is text that starts with "<").
bool is_source(const std::string& word, bool* folder = nullptr) {
    std::error_code error;
    bool is_folder = fs::is_directory(word, error);
    if (folder) *folder = is_folder;
    return is_folder || archive_kind_by_name(word) != archive_kind::unknown ||
           (fs::is_regular_file(word, error) && archive_kind_of(kkval(word.c_str())) != archive_kind::unknown);
}

std::string absolute(const std::string& path) {
    std::error_code error;
    fs::path made = fs::absolute(path, error);
    return error ? path : made.lexically_normal().string();
}

// The template a style argument names: a file of the data folder, that name
// with ".txt" added, or a style's name in styles.txt (any case). Empty when
// none fits.
std::string template_of_style(const std::string& style, const html_list_formatter& formatter,
                              const std::string& data_folder) {
    std::error_code error;
    for (const std::string& file : {style, style + ".txt"})
        if (file.find_first_of("/\\") == std::string::npos &&
            fs::is_regular_file(fs::path(data_folder) / file, error))
            return file;
    kkarr* names = formatter.styles.find_array(kkval("style_name"));
    kkarr* files = formatter.styles.find_array(kkval("style_file"));
    if (!names || !files) return "";
    kkarrnode* file = files->head();
    for (kkarrnode* name = names->head(); name && file; name = name->next(), file = file->next())
        if (lower(name->value.text()) == lower(style)) return file->value.text();
    return "";
}

std::string style_list(const html_list_formatter& formatter) {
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
    kkcgi probe;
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

// One run of the command line, from the parsed words to the exit status.
class command_run {
public:
    explicit command_run(const command_request& request) : request_(request) {}

    int run() {
        if (int status = sort_operands(); status != exit_listing_written) return status;
        data_ = find_data_folder();
        formatter_.load_tables(kkval(data_.path.c_str()));
        if (int status = resolve_changes(); status != exit_listing_written) return status;
        if (request_.options_given && settings_file_.empty() && source_.empty() &&
            request_.save_settings.empty() && !changes_path())
            return usage_error("no folder or archive named");

        if (!settings_file_.empty()) {
            std::vector<std::string> missing;
            if (!project_.load_file(kkval(settings_file_.c_str()), missing)) {
                report("Can't read " + settings_file_ + " file.");
                print_error("cannot read settings file '" + settings_file_ +
                            "': " + settings_failure(settings_file_));
                if (is_source(settings_file_))
                    std::fprintf(stderr, "To list it, name the output: kbrv20 -o index.html '%s'\n",
                                 settings_file_.c_str());
                return exit_settings_unreadable;
            }
            if (request_.options_given && missing.size() == html_list_project::keys().size())
                return usage_error("'" + settings_file_ +
                                   "' is no folder, no archive (" + std::string(known_archive_kinds) + ") and no "
                                   "settings file");
            if (!missing.empty())
                print_error("warning: settings file '" + settings_file_ + "' lacks " +
                            joined(missing) + "; a missing key is empty (an empty mask lists no files)");
        }
        if (!source_.empty()) {
            project_.source = source_kind_;
            project_.path = absolute(source_).c_str();
        }
        for (const setting_change& c : changes_) *project_.field(c.key) = c.value.c_str();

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
    // Options given: a folder or a file with an archive's extension is the
    // source, any other word a settings file. Without options the first word
    // is the settings file and the rest is ignored.
    int sort_operands() {
        const std::vector<std::string>& words = request_.operands;
        if (!request_.options_given) {
            if (words.empty()) return usage_error("no settings file or source named");
            settings_file_ = words[0];
            return exit_listing_written;
        }
        std::vector<std::string> settings = request_.settings_files;
        for (const std::string& w : words) {
            bool folder = false;
            if (!is_source(w, &folder)) {
                settings.push_back(w);
            } else if (!source_.empty()) {
                return usage_error("more than one source: '" + source_ + "' and '" + w + "'");
            } else {
                source_ = w;
                source_kind_ = folder ? 0 : 1;
            }
        }
        if (settings.size() > 1)
            return usage_error("more than one settings file: '" + settings[0] + "' and '" +
                               settings[1] + "'");
        if (!settings.empty()) settings_file_ = settings[0];
        return exit_listing_written;
    }

    bool changes_path() const {
        for (const setting_change& c : changes_)
            if (c.key == "path") return true;
        return false;
    }

    // The output and style options, as the settings store them.
    int resolve_changes() {
        for (setting_change c : request_.changes) {
            if (c.kind == option_kind::output) {
                to_stdout_ = c.value == "-";
                if (to_stdout_) continue;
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
        return exit_listing_written;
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
        s.source_kind = static_cast<int>(project_.source.as_int());
        s.source = source_.empty() ? project_.path.text() : source_;
        std::string save = project_.save.text();
        if (to_stdout_) {
            s.output = "standard output";
        } else if (save.find_first_of("/\\") != std::string::npos) {
            s.output = save;
        } else {
            // a bare name goes beside the source
            fs::path beside = s.source_kind == 0 ? fs::path(s.source) : fs::path(s.source).parent_path();
            s.output = (beside / save).string();
        }
        s.template_file = (fs::path(data_.path) / project_.format.text()).string();
        std::error_code error;
        s.temp_folder = fs::temp_directory_path(error).string();
        s.damaged_at = archive_problem_.offset;
        s.memory_needed = archive_problem_.memory_needed;
        s.memory_limit = request_.decoder_memory_limit;
        return s;
    }

    int build() {
        kkval data_folder(data_.path.c_str());
        listing_filters filters(project_);
        listing_parameters p = listing_parameters_of(project_, formatter_, data_folder, filters.filters());
        build_progress progress;
        p.progress = &progress;
        if (!settings_file_.empty()) p.settings_file = settings_file_.c_str();
        std::vector<std::string> skipped;
        p.skipped = &skipped;
        p.archive_problem = &archive_problem_;
        p.decoder_memory_limit = request_.decoder_memory_limit;
        kkval temp;
        int code = build_ok;
        if (to_stdout_) {
            // standard output takes one listing, through a file of our own
            if (!temp_file_name(temp)) code = build_no_temp_file;
            p.save = temp;
            p.one_file = 1;
        }
        if (code == build_ok) {
            progress_line line(progress);
            code = build_listing(p);
        }
        bool copied = true;
        if (to_stdout_ && temp.length() > 0) {
            if (code == build_ok) copied = copy_to_stdout(temp);
            delete_file(temp);
        }

        // a code without a text of its own (800) leaves the settings path
        kkval text(settings_file_.empty() ? subject().source.c_str() : settings_file_.c_str());
        build_result_text(code, text, static_cast<int>(project_.source.as_int()));
        report(text.text());
        for (const std::string& folder : skipped) print_error("skipped " + folder);
        if (code == build_ok && !copied) {
            print_error("write error on standard output");
            return exit_build_failed;
        }
        // a report that could not be written is a failure as much as the build's
        if (code == build_ok && report_failed_) return exit_build_failed;
        if (code == build_ok) return exit_listing_written;
        if (project_.path.length() == 0)
            print_error("the settings name no folder or archive: their path is empty");
        else
            print_error(build_failure_text(code, subject()));
        if (code == build_template_missing && !data_.found) {
            std::string places;
            for (const auto& place : data_.looked_in) places += "\n  " + place.path;
            print_error("no data folder holds styles.txt; looked in:" + places);
        }
        return exit_build_failed;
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
    std::string source_;  // as the user named it
    int source_kind_ = 0;
    std::vector<setting_change> changes_;
    bool to_stdout_ = false;
    bool report_failed_ = false;
    decode_problem archive_problem_;
    data_folder_search data_;
    html_list_formatter formatter_;
    html_list_project project_;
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
