// The options of the command line: the parser as a table of word lists, and
// the program as a table of command lines with their standard output,
// standard error and exit status.

#include "app/command_options.h"
#include "tests/app/command_line_fixture.h"

namespace brevano::test {
namespace {

// One change as "key=value", or the request's other parts, in one text that
// a table row can hold.
std::string outline(const command_request& r) {
    // The parts are appended in a fixed order: changes, settings files, save, quiet, memory limit,
    // operands, then the plain mark. Each part ends with a space, so every expected string in the
    // table ends with one, and two rows compare equal only when their parts also come in the same
    // order.
    std::string text;
    // Changes keep the order they were given in, and a key given twice appears twice. For example,
    // "--one-file --per-folder" yields "subfolders_in_one_file=1 subfolders_in_one_file=0", so a
    // later option's change follows an earlier one instead of replacing it.
    for (const setting_change& c : r.changes) text += c.key + "=" + c.value + " ";
    for (const std::string& f : r.settings_files) text += "settings:" + f + " ";
    // An empty save_settings means no --save-settings was given, so it adds nothing.
    if (!r.save_settings.empty()) text += "save:" + r.save_settings + " ";
    if (r.quiet) text += "quiet ";
    // The limit shows only when it differs from the default, so rows without --memory-limit carry
    // no memory part.
    if (r.decoder_memory_limit != default_decoder_memory_limit)
        text += "memory:" + std::to_string(r.decoder_memory_limit >> 20) + "MiB ";
    for (const std::string& o : r.operands) text += "[" + o + "] ";
    // "plain" marks a request with no options at all: every word is an operand, as in
    // "settings.txt later -", which gives three operands and the mark.
    if (!r.options_given) text += "plain ";
    return text;
}

// Each row is a list of words and the outline the parser must make of them. It covers short forms
// joined or apart (-oa.html, -o a.html), clustered flags (-rqo x), unique long abbreviations
// (--out), "--" ending the options, and named or numbered option values.
TEST(CommandOptions, ParseGnuForms) {
    struct {
        std::vector<std::string> words;
        std::string parsed;
    } cases[] = {
        {{"settings.txt", "later", "-"}, "[settings.txt] [later] [-] plain "},
        {{"-o", "a.html", "dir"}, "save=a.html [dir] "},
        {{"-oa.html", "dir"}, "save=a.html [dir] "},
        {{"--output=a.html", "dir"}, "save=a.html [dir] "},
        {{"--output", "-", "dir"}, "save=- [dir] "},
        {{"--out=a.html"}, "save=a.html "},  // a unique abbreviation
        {{"-rqo", "x", "."}, "subfolders=1 save=x quiet [.] "},
        {{"--recursive", "--one-file", "--per-folder"},
         "subfolders=1 subfolders_in_one_file=1 subfolders_in_one_file=0 "},
        {{"--sort=Size", "--reverse", "--units", "mega", "--utc"},
         "order_files=3 sort_order=1 size_units=2 is_gmt_date=1 "},
        {{"--sort=4"}, "order_files=4 "},
        {{"--set", "Show_Summary=1", "--set=path=a=b"}, "show_summary=1 path=a=b "},
        {{"-i", "*.jpg;*.png", "-x", "", "--exclude-folders=.git"},
         "mask=*.jpg;*.png skip_files= folder_skip=.git "},
        {{"-f", "s.txt", "--save-settings", "t.txt"}, "settings:s.txt save:t.txt "},
        {{"--", "-o", "x"}, "[-o] [x] "},
        {{"--memory-limit=2048", "a.tar.xz"}, "memory:2048MiB [a.tar.xz] "},
        {{"--date-format=%Y", "-s", "tree"}, "date_format=%Y format=tree "},
        // a bound alone opens the filter's other side, before anything --set names
        {{"--min-size=1.5M", "--newer", "2025-01-01Z"},
         "time_end=253402300799 size_end=9223372036854775807 size_start=1572864 size_filter=1 "
         "time_start=1735689600 time_filter=1 "},
        {{"--older=2025-01-01Z", "--set", "time_end=2026-01-01Z", "--set=size_units=auto"},
         "time_start=-62135596800 time_end=1735689600 time_filter=1 time_end=1767225600 size_units=3 "},
    };
    // Every row goes through the parser alone, so no row depends on another.
    for (const auto& c : cases) {
        command_request r = parse_command_line(c.words);
        // Every row here must parse to a build. On failure the message shows the expected outline
        // and the parser's error text, which names the failing row and its cause together.
        EXPECT_EQ(r.action, command_action::build) << c.parsed << r.error;
        // Comparing outlines checks the order of changes too, such as the filter rows where a
        // single bound first sets the other side's end and only then sets its own.
        EXPECT_EQ(outline(r), c.parsed);
    }
}

// Each row gives the words, the action they must lead to and the exact error text. A help or
// version request ends with an empty error even when an invalid option follows it ("--help -z",
// "-hz"). Of "--version --help", the first word decides.
TEST(CommandOptions, ParseErrorsAndActions) {
    struct {
        std::vector<std::string> words;
        command_action action;
        std::string error;
    } cases[] = {
        {{"--help", "-z"}, command_action::help, ""},
        {{"-h"}, command_action::help, ""},
        {{"--vers"}, command_action::version, ""},
        {{"--version", "--help"}, command_action::version, ""},
        {{"-hz"}, command_action::help, ""},
        {{"--outptu=x"}, command_action::usage_error,
         "unrecognized option '--outptu'; did you mean '--output'?"},
        {{"--frobnicate"}, command_action::usage_error, "unrecognized option '--frobnicate'"},
        {{"--s"}, command_action::usage_error,
         "option '--s' is ambiguous; possibilities: '--style' '--site' '--sort' '--snapshot' '--set' '--settings' "
         "'--save-settings' '--skip-bad-lines'"},
        {{"-z"}, command_action::usage_error, "invalid option -- 'z'"},
        {{"-o"}, command_action::usage_error, "option requires an argument -- 'o'"},
        {{"dir", "--style"}, command_action::usage_error, "option '--style' requires an argument"},
        {{"--utc=1"}, command_action::usage_error, "option '--utc' doesn't allow an argument"},
        {{"--sort", "sideways"}, command_action::usage_error,
         "invalid argument 'sideways' for '--sort'; valid arguments are 'none', 'name', "
         "'extension', 'size', 'date'"},
        {{"--units=9"}, command_action::usage_error,
         "invalid argument '9' for '--units'; valid arguments are 'bytes', 'kilobytes', "
         "'megabytes', 'auto'"},
        {{"--set", "colour=red"}, command_action::usage_error,
         "unknown settings key 'colour' for '--set'"},
        {{"--set", "mask"}, command_action::usage_error, "'--set' needs KEY=VALUE, not 'mask'"},
        {{"--set", "show_folders=2"}, command_action::usage_error,
         "invalid value '2' for 'show_folders' in '--set': valid values are 0 (no), 1 (yes)"},
        {{"--max-size", "-1"}, command_action::usage_error,
         "invalid argument '-1' for '--max-size': a number of bytes, or one with a unit K, M, G or T (10K, "
         "1.5M, 2G)"},
        {{"--memory-limit=0"}, command_action::usage_error,
         "invalid argument '0' for '--memory-limit': a number of mebibytes from 1"},
        {{"--memory-limit", "1G"}, command_action::usage_error,
         "invalid argument '1G' for '--memory-limit': a number of mebibytes from 1"},
    };
    // The rows are parsed one by one. The failure message shows only the first word, so it names
    // the row by that word.
    for (const auto& c : cases) {
        command_request r = parse_command_line(c.words);
        // Usage errors carry command_action::usage_error, and the help and version rows carry
        // their own actions, with no error text.
        EXPECT_EQ(r.action, c.action) << c.words[0];
        EXPECT_EQ(r.error, c.error) << c.words[0];
    }
}

// A data folder with one style, a folder src holding one file, and a zip
// file name that names nothing.
class CommandLineOptions : public ::testing::Test {
protected:
    // The data folder kkdata holds a styles.txt naming one style, "Plain list", with file
    // list.txt. Its template writes each file's name and extension followed by ';', so src lists
    // as "a b.txt;c.jpg;". The tests below that help, version or search order depend on this
    // folder existing in the current folder.
    void SetUp() override {
        // styles.txt maps the display name to its file, so "-s list", "-s list.txt" and
        // "--style=Plain list" all reach the one template in the rows below.
        write_text(tmp.path() / "kkdata" / "styles.txt",
                   "<style_name>Plain list</style_name><style_file>list.txt</style_file>");
        write_text(tmp.path() / "kkdata" / "list.txt",
                   "<!--#for var=\"files\"--><!--#echo var=\"name_files\"--><!--#echo "
                   "var=\"ext_files\"-->;<!--#endfor-->");
        // a site copies its search page's script and look from the data folder
        write_text(tmp.path() / "kkdata" / "site_search.js", "");
        write_text(tmp.path() / "kkdata" / "site_search.css", "");
        // The two source files have different extensions so that -i, --exclude and the sort
        // options each leave a visible difference in the listing.
        make_file(tmp.path() / "src" / "a b.txt", 3);
        make_file(tmp.path() / "src" / "c.jpg", 3);
        // "elsewhere" is a working folder with no kkdata of its own, used to test which data
        // folder is found from outside tmp.
        fs::create_directories(tmp.path() / "elsewhere");
    }

    // The same expansion is applied to a row's arguments and to its expected standard error, so
    // paths under the temporary folder match whatever platform form the program prints.
    std::string expand(const std::string& text) const { return with_paths(text, tmp.path()); }

    temp_folder tmp;
};

// Each row runs the real program from the temporary folder and checks its standard output,
// standard error, exit status and the resulting out.html. In these rows, status 2 marks a usage
// error ending with the hint, while 1 and 3 mark failures during the build.
TEST_F(CommandLineOptions, CommandLines) {
    // Only the rows with status 2 append this hint to their error text.
    const std::string hint = "Try 'kbrv20 --help' for more information.\n";
    // This is what a build prints on standard output without -q. Rows with -q expect empty output
    // instead.
    const std::string built = "Brevano 2.1\nBuild is successful.\n";
    struct {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int status;
        // An empty expected listing means no out.html was left, because the loop deletes the file
        // before each row.
        std::string listing;  // the text of out.html afterwards
    } cases[] = {
        {{"-o", "out.html", "-s", "list", "src"}, built, "", 0, "a b.txt;c.jpg;"},
        {{"-q", "-o", "out.html", "--style=Plain list", "-i", "*.txt", "src"}, "", "", 0, "a b.txt;"},
        {{"-q", "-o-", "-s", "list.txt", "--exclude=*.txt", "src"}, "c.jpg;", "", 0, ""},
        {{"-o", "-", "-s", "list", "--sort=name", "--reverse", "src"}, "c.jpg;a b.txt;", "", 0, ""},
        {{"-r", "-s", "list"}, "", "kbrv20: no folder or archive named\n" + hint, 2, ""},
        // several sources make one listing; a label names the source after it
        {{"-q", "-o", "out.html", "-s", "list", "src", "--label", "again", "src"}, "", "", 0,
         "a b.txt;c.jpg;a b.txt;c.jpg;"},
        {{"-o", "out.html", "src", "--label", "x"}, "",
         "kbrv20: '--label x' names no source: give it before the source it names\n" + hint, 2, ""},
        {{"--label", "a/b", "src"}, "",
         "kbrv20: invalid argument 'a/b' for '--label': a label names one folder: no '/' or '\\' in 'a/b'\n" +
             hint,
         2, ""},
        {{"-s", "list", "-o", "out.html", "src", "gone.zip"}, "Brevano 2.1\nCan't decompress zip file.\n",
         "kbrv20: cannot read zip archive '{tmp}{/}gone.zip': No such file or directory; nothing was written: "
         "every source of a listing of several is read whole first\n",
         1, ""},
        {{"-r", "-s", "list", "-o", "out.html", "src", "src"},
         "Brevano 2.1\nSeveral sources are listed in one output file or a site, not one listing per folder.\n",
         "kbrv20: will not write a listing per folder of several sources, the first 'src': they are listed in one "
         "file (--one-file) or a site (--site OUTDIR)\n",
         1, ""},
        {{"--outptu=x", "src"}, "",
         "kbrv20: unrecognized option '--outptu'; did you mean '--output'?\n" + hint, 2, ""},
        {{"-s", "fancy", "src"}, "",
         "kbrv20: unknown style 'fancy' in {tmp}{/}kkdata; styles: list.txt\n" + hint, 2, ""},
        {{"-o", "out.html", "missing"}, "", "kbrv20: cannot find 'missing': No such file or directory\n", 1, ""},
        {{"-s", "list", "-o", "no-folder/out.html", "src"},
         "Brevano 2.1\nCan't create output file.\n",
         "kbrv20: cannot create output file '{tmp}{/}no-folder{/}out.html': No such file or directory\n",
         1, ""},
        {{"-s", "list", "-o", "out.html", "gone.zip"}, "Brevano 2.1\nCan't decompress zip file.\n",
         "kbrv20: cannot read zip archive 'gone.zip': No such file or directory\n", 1, ""},
        {{"-s", "list", "-o", "out.html", "-f", "gone"}, "Brevano 2.1\nCan't read gone file.\n",
         "kbrv20: cannot read settings file 'gone': No such file or directory\n", 3, ""},
        {{"-o", "out.html", "src/a b.txt"}, "",
         "kbrv20: 'src/a b.txt' is no folder and no archive (.tar, .tar.gz (.tgz), .tar.bz2, .tar.xz, .tar.zst "
         "and .zip, also a zip under another name (.whl, .jar, .epub, .apk, .docx)); a settings file comes "
         "with -f (--settings)\n" +
             hint,
         2, ""},
        {{"-s", "list", "--set", "path=", "-o", "out.html"}, "Brevano 2.1\nDirectory is empty.\n",
         "kbrv20: the settings name no folder or archive: their path is empty\n", 1, ""},
        // the site form: a folder of pages beside the source, never in it
        {{"-q", "-s", "list", "--site", "site", "src"}, "", "", 0, ""},
        {{"-s", "list", "--site", "src/site", "src"},
         "Brevano 2.1\nThe site's folder and the source lie inside one another: a site is written into a folder "
         "of its own, outside the source.\n",
         "kbrv20: will not write a site into '{tmp}{/}src{/}site': it and the source lie inside one another; a site "
         "goes into a folder of its own, outside the source\n",
         1, ""},
        {{"--site", "site", "--page-rows", "0", "src"}, "",
         "kbrv20: invalid argument '0' for '--page-rows': a whole number from 1 to 1000000000\n" + hint, 2, ""},
        {{"--site", "site", "-o", "-", "src"}, "",
         "kbrv20: a site is a folder of pages: it cannot go to standard output ('-o -')\n" + hint, 2, ""},
    };
    for (const auto& c : cases) {
        // Removing out.html first keeps a row from passing on a file written by an earlier one.
        fs::remove(tmp.path() / "out.html");
        std::vector<std::string> args;
        // Each argument is expanded, since some rows name files by paths relative to tmp.
        for (const std::string& a : c.args) args.push_back(expand(a));
        // The program runs with tmp as its current folder, so relative names such as src, out.html
        // and gone.zip resolve there, and tmp/kkdata is the data folder found.
        program_result r = run_program(BREVANO_PROGRAM, args, tmp.path().string());
        // The label joins the row's first and last argument so a failure can be traced to its row.
        // "(none)" covers an empty argument list.
        std::string line = c.args.empty() ? "(none)" : c.args[0] + " ... " + c.args.back();
        EXPECT_EQ(r.out, c.out) << line;
        EXPECT_EQ(r.err, expand(c.err)) << line;
        EXPECT_EQ(r.status, c.status) << line;
        EXPECT_EQ(read_text(tmp.path() / "out.html"), c.listing) << line;
    }
    // Only out.html is removed between rows, so the site written by the "-q -s list --site site
    // src" row is still there to check after the loop.
    EXPECT_EQ(read_text(tmp.path() / "site" / "index.html"), "a b.txt;c.jpg;");
    // The refused row that named src/site as the site folder must have created nothing inside the
    // source.
    EXPECT_FALSE(fs::exists(tmp.path() / "src" / "site"));
}

TEST_F(CommandLineOptions, HelpAndVersionAnswerOnStandardOutput) {
    program_result help = run_program(BREVANO_PROGRAM, {"--help"}, tmp.path().string());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 only matches at the start, so this checks that the help begins with
    // the usage line.
    EXPECT_EQ(help.out.rfind("Usage: kbrv20 [OPTION]... SOURCE\n", 0), 0u);
    // Run from tmp, whose kkdata has a styles.txt, the help reports that folder as found in the
    // current folder.
    EXPECT_NE(help.out.find("Data folder (styles and tables): " + (tmp / "kkdata") +
                            " (current folder)\n"),
              std::string::npos);
    // the help, the manual page and the completion know every option
    std::string manual = read_text(BREVANO_SOURCE_DIR "/packaging/kbrv20.1");
    std::string completion = read_text(BREVANO_SOURCE_DIR "/packaging/kbrv20.bash-completion");
    // For every option the parser knows, the help text, the manual page and the completion script
    // must each mention its long name.
    for (const option_row& row : option_rows()) {
        std::string name = std::string("--") + row.long_name, escaped;
        // The manual page writes each '-' as "\-". For example, "--output" becomes "\-\-output",
        // which is then searched for between the bold markers \fB and \fR.
        for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
        EXPECT_NE(manual.find("\\fB" + escaped + "\\fR"), std::string::npos) << name;
        EXPECT_NE(completion.find(name), std::string::npos) << name;
    }

    program_result version = run_program(BREVANO_PROGRAM, {"--version"}, tmp.path().string());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kbrv20 (Brevano) 2.1\n", 0), 0u);
}

TEST_F(CommandLineOptions, SettingsFileIsChangedByOptionsAndSaved) {
    // The settings file holds only a path and a save name, so the run must fill the rest from
    // options and defaults.
    write_text(tmp.path() / "partial.txt", "<path>" + (tmp / "src") + "</path><save>" +
                                               (tmp / "first.html") + "</save>");
    // The options override the file: -i *.jpg keeps only c.jpg, and -o out.html replaces the
    // file's save name first.html. --save-settings writes the merged settings to saved.txt.
    program_result r = run_program(
        BREVANO_PROGRAM,
        {"-f", "partial.txt", "-s", "list", "-i", "*.jpg", "--set", "folder_include=*", "-o", "out.html",
         "--save-settings", "saved.txt"},
        tmp.path().string());
    EXPECT_EQ(r.out, "Brevano 2.1\nBuild is successful.\n");
    // the options do not silence the warning about the keys the file lacks
    EXPECT_EQ(r.err.rfind("kbrv20: warning: settings file 'partial.txt' lacks source, mask, "
                          "skip_files, folder_include,",
                          0),
              0u);
    // The warning about missing keys goes to standard error but still leaves status 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_text(tmp.path() / "out.html"), "c.jpg;");

    // the saved settings make the same listing through the plain form
    fs::remove(tmp.path() / "out.html");
    // The saved file given as a bare operand is the plain form. It must reproduce the same
    // listing, name and output file without any options.
    r = run_program(BREVANO_PROGRAM, {"saved.txt"}, tmp.path().string());
    EXPECT_EQ(r.out, "Brevano 2.1\nBuild is successful.\n");
    // Unlike partial.txt, the saved file holds every key, so no warning is printed.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_text(tmp.path() / "out.html"), "c.jpg;");
}

TEST_F(CommandLineOptions, DataFolderSearchOrder) {
    // from another folder: BREVANO_DATA before the folder beside the program
    program_result r = run_program(BREVANO_PROGRAM, {"-q", "-s", "list", "-o", "-", "../src"},
                                   tmp / "elsewhere", {"BREVANO_DATA=" + (tmp / "kkdata")});
    EXPECT_EQ(r.out, "a b.txt;c.jpg;");
    EXPECT_EQ(r.status, 0);

    // without it, the distribution beside the program, with its default style
    r = run_program(BREVANO_PROGRAM, {"-o", "l.html", "../src"}, tmp / "elsewhere");
    EXPECT_EQ(r.out, "Brevano 2.1\nBuild is successful.\n");
    EXPECT_NE(read_text(tmp.path() / "elsewhere" / "l.html").find("c.jpg"), std::string::npos);

    // a current folder's kkdata without styles.txt is passed over
    fs::remove(tmp.path() / "kkdata" / "styles.txt");
    r = run_program(BREVANO_PROGRAM, {"--help"}, tmp.path().string());
    // make_preferred turns the separators into the platform's own, so the expected line matches
    // the path as the help prints it.
    const fs::path beside = (fs::path(BREVANO_DIST_DIR) / "kkdata").make_preferred();
    EXPECT_NE(r.out.find("Data folder (styles and tables): " + beside.string() + " (beside the program)\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace brevano::test
