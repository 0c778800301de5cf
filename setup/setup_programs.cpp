/*
 * Reads the command lines of setup.exe and remove.exe and runs each either unattended, writing to
 * standard output and error, or with windows through a toolkit. read_options turns the arguments
 * into an options record. run_setup_program then either installs unattended with the same steps as
 * the wizard or starts the wizard. run_remove_program reads the installation record, asks before
 * removing unless silent, and reports what remove_installation deleted. Both answer setup_usage
 * for bad arguments or a missing toolkit.
 */
#include "setup/setup_programs.h"

#include <cstdio>

#include "core/product.h"
#include "platform/os_calls.h"
#include "platform/program_start.h"
#include "setup/install_actions.h"
#include "setup/install_texts.h"
#include "setup/setup_wizard.h"
#include "setup/uninstall.h"

namespace brevano {

namespace {

using namespace setup_text;

struct options {
    bool silent = false;
    bool has_folder = false;
    std::string folder;
    bool valid = true;
};

bool is_flag(const std::string& word, const char* flag) {
    // Matches a two-character word against the flag's letter in either case: with flag "/S", both
    // "/S" and "/s" match, since adding 'a' - 'A' turns an upper-case letter into its lower-case
    // form.
    return word.size() == 2 && word[0] == '/' && (word[1] == flag[1] || word[1] == flag[1] + ('a' - 'A'));
}

options read_options(const std::vector<std::string>& args, bool folder_allowed) {
    options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (is_flag(word, "/S")) {
            o.silent = true;
        } else if (folder_allowed && (word.compare(0, 3, "/D=") == 0 || word.compare(0, 3, "/d=") == 0)) {
            // the folder is the rest of the line, blanks and all
            o.has_folder = true;
            o.folder = word.substr(3);
            // Every later argument joins the folder after one space, so /D= must come last: "/S",
            // "/D=C:\My", "Apps" gives "C:\My Apps".
            for (++i; i < args.size(); ++i) o.folder += " " + args[i];
        } else {
            // Any other word, and /D= for remove.exe, makes the whole line invalid.
            o.valid = false;
        }
    }
    // A folder is accepted only together with /S, and only when normal_folder leaves something of
    // it.
    if (o.has_folder && (!o.silent || normal_folder(o.folder).empty())) o.valid = false;
    return o;
}

void say(const std::string& line) {
    const std::string text = line + "\n";
    os::write_stdout(text.data(), text.size());
}
void complain(const std::string& line) { write_standard_error(line + "\n"); }

// One line per character of the message's own line breaks, for a console.
std::string one_line(std::string text) {
    // Each CR and each LF becomes a space, so "close running\r\n" followed by the title leaves two
    // spaces before the title.
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

int install_unattended(install_system& system, const options& o, const std::string& source_folder) {
    if (system.program_running()) {
        complain(one_line(std::string(program_running) + product_title));
        return setup_failed;
    }
    distribution dist = distribution_in(source_folder);
    if (!measure_distribution(system, dist)) {
        complain(one_line(distribution_incomplete));
        return setup_failed;
    }
    // An explicit /D folder comes before an earlier installation's folder, which comes before the
    // program-files default, as in the wizard.
    std::string dest = o.has_folder ? o.folder : previous_install_folder(system);
    if (dest.empty()) dest = default_install_folder(system);
    if (dest.empty()) {
        complain(registry_unreadable);
        return setup_failed;
    }
    // Unattended setup makes no desktop shortcut and gets no progress callbacks. dest comes back
    // normalised, and that is the form the success line prints.
    install_outcome outcome = install_distribution(system, dist, dest, false, install_watch());
    if (!outcome.done) {
        complain(outcome.message);
        return setup_failed;
    }
    say(std::string(product_title) + " installed in " + dest);
    return setup_done;
}

void list(const char* what, const std::vector<std::string>& paths, void (*out)(const std::string&)) {
    for (const std::string& path : paths) out(std::string(what) + path);
}

}  // namespace

int run_setup_program(forms::toolkit* kit, install_system& system, const std::vector<std::string>& args,
                      const std::string& source_folder) {
    const options o = read_options(args, true);
    if (!o.valid) {
        complain("usage: setup.exe [/S [/D=folder]]");
        return setup_usage;
    }
    // /S needs no toolkit, so unattended setup runs even without a desktop.
    if (o.silent) return install_unattended(system, o, source_folder);
    if (!kit) {
        complain("setup: no desktop to show the wizard on; /S installs without it");
        return setup_usage;
    }
    // The wizard answers false only when it never started; cancelling it still counts as
    // setup_done.
    return run_setup_wizard(*kit, system, source_folder) ? setup_done : setup_failed;
}

int run_remove_program(forms::toolkit* kit, install_system& system, const std::vector<std::string>& args,
                       const std::string& running) {
    const options o = read_options(args, false);
    if (!o.valid) {
        complain("usage: remove.exe [/S]");
        return setup_usage;
    }
    if (!o.silent && !kit) {
        complain("remove: no desktop to ask on; /S removes without asking");
        return setup_usage;
    }
    // Called only when not silent, and the check above ensures that case has a toolkit.
    auto box = [kit](const std::string& text, forms::box_icon icon, forms::box_buttons buttons) {
        return kit->message_box(nullptr, text, product_title, icon, buttons);
    };
    installation_record record;
    if (!read_installation(system, record)) {
        const std::string text = std::string(product_title) + not_installed;
        if (o.silent)
            complain(text);
        else
            box(text, forms::box_icon::error, forms::box_buttons::ok);
        return setup_failed;
    }
    if (!o.silent && box(std::string(remove_question) + product_title + remove_question_end,
                         forms::box_icon::information, forms::box_buttons::ok_cancel) != forms::modal_result::ok)
        return setup_done;

    const removal_outcome outcome = remove_installation(system, record, running);
    if (o.silent) {
        // Silent runs list every path by its outcome before the summary line.
        list("deleted ", outcome.deleted, say);
        list("deleted at the next start ", outcome.at_restart, say);
        list("could not delete ", outcome.failed, complain);
    }
    std::string text;
    if (!outcome.done()) {
        text = remove_failed;
        for (const std::string& path : outcome.failed) text += "\n" + path;
    } else {
        // removed_at_restart is used when anything was only scheduled for deletion at the next
        // start.
        text = std::string(product_title) + (outcome.at_restart.empty() ? removed : removed_at_restart);
    }
    if (o.silent) {
        (outcome.done() ? say : complain)(text);
    } else {
        box(text, outcome.done() ? forms::box_icon::information : forms::box_icon::exclamation,
            forms::box_buttons::ok);
    }
    return outcome.done() ? setup_done : setup_failed;
}

}  // namespace brevano
