#pragma once

// The options of the command line: one table row per option, and a parser in
// the GNU style over it (long options with "=" or a separate argument and
// unique abbreviations, bundled short options, "--" ending the options).
// Parsing only reads the words; what the operands name (a folder, an archive
// or a settings file) is decided when the command runs.

#include <cstdint>
#include <string>
#include <vector>

#include "files/stream_decoder.h"
#include "app/setting_values.h"

namespace brevano {

// How an option's argument is taken.
enum class option_kind {
    flag,           // no argument: sets the row's key to the row's value
    text,           // the argument is the key's value as it stands
    choice,         // one of the row's words (or its number), stored as the number
    output,         // a file, made absolute against the current folder; "-" is standard output
    style,          // a template by file name, file name without ".txt" or name in styles.txt
    set_pair,       // KEY=VALUE for any settings key
    bound,          // a bound of the filter the row's value names, which it turns on
    settings_file,  // start from this settings file
    save_settings,  // write the effective settings to this file
    quiet,          // no report on standard output
    force,          // replace a file under the output name that no listing wrote
    memory_limit,   // the most memory (MiB) a decoder of a compressed archive may take
    list_source,    // a file list to list ("-": standard input)
    label,          // the label of the source that follows
    help,
    version,
};

struct option_row {
    const char* long_name;  // without the leading "--"
    char short_name;        // 0 for none
    const char* argument;   // the argument's name in the help; null for none
    const char* key;        // the settings key it sets; null for none
    option_kind kind;
    const char* value;      // what a flag sets; the filter key of a bound
    const option_choice* choices;  // the words of a choice, ending with a null word
    const char* help;
};

// Every option, in the order the help lists them.
const std::vector<option_row>& option_rows();

// One setting to change, in the order the options were given.
struct setting_change {
    std::string key;
    std::string value;
    option_kind kind;  // text, output or style: how the value is to be resolved
};

enum class command_action { build, help, version, usage_error };

struct command_request {
    command_action action = command_action::build;
    // False for a command line without options: the first word names a
    // settings file and later words are ignored, as always.
    bool options_given = false;
    std::vector<std::string> operands;
    std::vector<std::string> settings_files;  // named with --settings
    std::vector<setting_change> changes;
    std::string save_settings;
    bool quiet = false;
    bool force = false;
    std::uint64_t decoder_memory_limit = default_decoder_memory_limit;
    std::string list_source;  // named with --from-list (the first)
    // Every source named, operands and lists, in the order given, each with
    // the --label given before it.
    struct source_word {
        std::string text;
        std::string label;
        bool list = false;
    };
    std::vector<source_word> sources;
    std::string error;  // for usage_error: what was wrong, without the program's name
};

// Reads the words after the program's name; ages (--newer 7d) count back
// from now.
command_request parse_command_line(const std::vector<std::string>& words, std::int64_t now);
command_request parse_command_line(const std::vector<std::string>& words);

}  // namespace brevano
