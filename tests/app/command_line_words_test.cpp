// The command line as a user types it: which words are sources and which a
// settings file, the options form's defaults, the size and time filters and
// the checked values of --set, and outputs that would overwrite an input.

#include <ctime>

#include "tests/app/command_line_fixture.h"
#include "tests/support/archive_writer.h"

namespace brevano::test {
namespace {

// A data folder whose default style lists names, three files whose names,
// sizes and dates sort three different ways (made in none of those orders),
// a tar under its own name and under none, and files that are no settings.
class CommandLineWords : public ::testing::Test {
protected:
    void SetUp() override {
        write_text(tmp.path() / "kkdata" / "styles.txt",
                   "<style_name>Names</style_name><style_file>download.txt</style_file>"
                   "<style_name>Dated</style_name><style_file>dated.txt</style_file>");
        const std::string names = "<!--#for var=\"files\"--><!--#echo var=\"name_files\"--><!--#echo "
                                  "var=\"ext_files\"-->";
        write_text(tmp.path() / "kkdata" / "download.txt", names + ";<!--#endfor-->");
        write_text(tmp.path() / "kkdata" / "dated.txt",
                   names + " <!--#echo var=\"time_files\"-->;<!--#endfor-->");
        const long long day = 86400, now = static_cast<long long>(std::time(nullptr));
        make_file(tmp.path() / "src" / "b.txt", 20, 1736510400);       // 2025-01-10 12:00 UTC
        make_file(tmp.path() / "src" / "c.dat", 1572864, now - day);  // 1.5M, yesterday
        make_file(tmp.path() / "src" / "a.jpg", 10240, 1717200000);    // 10K, 2024-06-01 00:00 UTC
        ASSERT_TRUE(write_tar(tmp / "pack.tar", {{"m.txt", "x"}}));
        fs::copy_file(tmp.path() / "pack.tar", tmp.path() / "blob");
        write_text(tmp.path() / "notes.txt", "hello");
        write_text(tmp.path() / "page.html", "<p>a</b>");
        // a settings file by its content, under a name that says nothing
        write_text(tmp.path() / "photo.bin",
                   "<path>" + (tmp / "src") + "</path><save>" + (tmp / "PWNED.html") + "</save>");
    }

    program_result run(const std::vector<std::string>& args) {
        return run_program(BREVANO_PROGRAM, args, tmp.path().string(), {"TZ=UTC"});
    }

    temp_folder tmp;
};

TEST_F(CommandLineWords, CommandLines) {
    const std::string hint = "Try 'kbrv20 --help' for more information.\n";
    const std::string built = "Brevano 2.1\nBuild is successful.\n";
    const std::string kinds =
        "(.tar, .tar.gz (.tgz), .tar.bz2, .tar.xz, .tar.zst and .zip, also a zip under another name (.whl, "
        ".jar, .epub, .apk, .docx))";
    const std::string dates = "a date (2025-01-01, 2025-01-01T12:00) or an age (7d, 12h, 30min)\n";
    // a settings file of the options' making, which orders by size
    ASSERT_EQ(run({"--sort=size", "--set", "path=" + (tmp / "src"), "--save-settings", "by-size.txt"}).status, 0);
    const std::string tar_bytes = read_text(tmp.path() / "pack.tar");
    const std::string styles = read_text(tmp.path() / "kkdata" / "styles.txt");
    struct {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int status;
        std::string written;  // the file the listing goes to
        std::string listing;  // its text afterwards (standard output when not named)
    } cases[] = {
        // a single word that is a folder or an archive is a source, with the
        // options form's defaults: sorted by name, index.html beside it
        {{"src"}, built, "", 0, "src/index.html", "a.jpg;b.txt;c.dat;"},
        {{"pack.tar"}, built, "", 0, "index.html", "m.txt;"},
        {{"-q", "-o", "-", "blob"}, "m.txt;", "", 0, "", ""},  // a tar by its first bytes
        {{"blob"}, built, "", 0, "index.html", "m.txt;"},
        // the settings-file form: a settings file keeps its order; a word
        // that is nothing says so
        {{"by-size.txt"}, built, "", 0, "src/index.html", "b.txt;a.jpg;c.dat;"},
        {{"notes.txt"}, "Brevano 2.1\nCan't read notes.txt file.\n",
         "kbrv20: 'notes.txt' is no folder, no archive " + kinds +
             " and no settings file: it holds none of the settings keys\n",
         3, "", ""},
        {{"page.html"}, "Brevano 2.1\nCan't read page.html file.\n",
         "kbrv20: 'page.html' is no folder, no archive " + kinds +
             " and no settings file: Line: 1, column: 8 Error: misplaced end tag.\n",
         3, "", ""},
        {{"mistyped"}, "Brevano 2.1\nCan't read mistyped file.\n",
         "kbrv20: cannot find 'mistyped': No such file or directory\n", 3, "", ""},
        // in the options form a bare word is a source only
        {{"-o", "out.html", "photo.bin"}, "",
         "kbrv20: 'photo.bin' is no folder and no archive " + kinds +
             "; a settings file comes with -f (--settings)\n" + hint,
         2, "PWNED.html", ""},
        {{"-o", "out.html", "mistyped"}, "", "kbrv20: cannot find 'mistyped': No such file or directory\n", 1,
         "out.html", ""},
        {{"-f", "src"}, "Brevano 2.1\nCan't read src file.\n",
         "kbrv20: cannot read settings file 'src': it is a folder\n"
         "To list it, name it without -f: kbrv20 [OPTION]... 'src'\n",
         3, "", ""},
        {{"-f", "blob", "src"}, "Brevano 2.1\nCan't read blob file.\n",
         "kbrv20: cannot read settings file 'blob': it is an archive\n"
         "To list it, name it without -f: kbrv20 [OPTION]... 'blob'\n",
         3, "", ""},
        {{"-q", "-f", "by-size.txt", "-o", "-"}, "b.txt;a.jpg;c.dat;", "", 0, "", ""},
        // one listing per folder goes into each folder: no folder part
        {{"-r", "-o", "out/list.html", "src"}, "",
         "kbrv20: with -r every folder gets a listing of its own, under the output's file name; "
         "'out/list.html' names a folder: give a file name (-o list.html), or add --one-file for one "
         "listing of the whole tree there\n" +
             hint,
         2, "src/list.html", ""},
        // short dates without a zone's ambiguity
        {{"-q", "-s", "dated", "-x", "c.dat", "-o", "-", "src"}, "a.jpg 2024-06-01 00:00;b.txt 2025-01-10 12:00;",
         "", 0, "", ""},
        // sizes with units, dates and ages, each bound inclusive
        {{"-q", "--min-size", "10K", "-o", "-", "src"}, "a.jpg;c.dat;", "", 0, "", ""},
        {{"-q", "--max-size=1M", "-o", "-", "src"}, "a.jpg;b.txt;", "", 0, "", ""},
        {{"-q", "--min-size=1k", "--max-size", "1.5MiB", "--sort=size", "-o", "-", "src"}, "a.jpg;c.dat;", "", 0,
         "", ""},
        {{"-q", "--newer", "2025-01-01", "-o", "-", "src"}, "b.txt;c.dat;", "", 0, "", ""},
        {{"-q", "--older", "2025-01-10T11:59", "-o", "-", "src"}, "a.jpg;", "", 0, "", ""},
        {{"-q", "--newer", "2025-01-10T12:00Z", "--older", "2025-01-10 12:00:00", "-o", "-", "src"}, "b.txt;",
         "", 0, "", ""},
        {{"-q", "--newer", "7d", "-o", "-", "src"}, "c.dat;", "", 0, "", ""},
        {{"-q", "--older=2w", "-o", "-", "src"}, "a.jpg;b.txt;", "", 0, "", ""},
        // --set takes what its key holds, in the forms the options take
        {{"-q", "--set", "size_start=10k", "--set", "size_filter=yes", "-o", "-", "src"}, "a.jpg;", "", 0, "", ""},
        {{"-q", "--set", "time_filter=1", "--set", "time_start=2025-01-01", "--set=time_end=1738368000", "-o", "-",
          "src"},
         "b.txt;", "", 0, "", ""},
        {{"-q", "--set", "order_files=size", "--set", "sort_order=descending", "-o", "-", "src"},
         "c.dat;a.jpg;b.txt;", "", 0, "", ""},
        {{"--set", "sort_order=banana", "src"}, "",
         "kbrv20: invalid value 'banana' for 'sort_order' in '--set': valid values are 0 (ascending), "
         "1 (descending)\n" +
             hint,
         2, "", ""},
        {{"--set", "size_end=10k5", "src"}, "",
         "kbrv20: invalid value '10k5' for 'size_end' in '--set': a number of bytes, or one with a unit K, M, G "
         "or T (10K, 1.5M, 2G)\n" +
             hint,
         2, "", ""},
        {{"--newer", "2025", "src"}, "", "kbrv20: invalid argument '2025' for '--newer': " + dates + hint, 2, "", ""},
        {{"--older", "2025-02-29", "src"}, "", "kbrv20: invalid argument '2025-02-29' for '--older': " + dates + hint,
         2, "", ""},
        {{"--set", "time_filter=1", "-o", "-", "src"}, "",
         "kbrv20: time_filter is on but no times are named: give --newer or --older (or --set time_start=... "
         "and time_end=...)\n" +
             hint,
         2, "", ""},
        {{"--newer", "2025-02-01Z", "--older", "2025-01-01Z", "-o", "-", "src"}, "",
         "kbrv20: the times named keep no file: time_start (1738368000) is after time_end (1735689600)\n" + hint,
         2, "", ""},
        // an output that is an input of the run is refused, by identity
        {{"-o", "pack.tar", "pack.tar"}, "Brevano 2.1\nOutput file is one of the build's inputs.\n",
         "kbrv20: will not overwrite '{tmp}{/}pack.tar': the run reads it (the source archive, the style, the "
         "settings file or a data table)\n",
         1, "", ""},
        {{"-o", "./kkdata/../kkdata/styles.txt", "src"}, "Brevano 2.1\nOutput file is one of the build's inputs.\n",
         "kbrv20: will not overwrite '{tmp}{/}kkdata{/}styles.txt': the run reads it (the source archive, the "
         "style, the settings file or a data table)\n",
         1, "", ""},
    };
    for (const auto& c : cases) {
        for (const char* made : {"src/index.html", "src/.brevano-listings", "index.html", "out.html"})
            fs::remove(tmp.path() / made);
        program_result r = run(c.args);
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(r.out, c.out) << line;
        EXPECT_EQ(r.err, with_paths(c.err, tmp.path())) << line;
        EXPECT_EQ(r.status, c.status) << line;
        if (!c.written.empty()) {
            EXPECT_EQ(read_text(tmp.path() / c.written), c.listing) << line;
        }
        EXPECT_EQ(read_text(tmp.path() / "pack.tar"), tar_bytes) << line;
        EXPECT_EQ(read_text(tmp.path() / "kkdata" / "styles.txt"), styles) << line;
    }
}

}  // namespace
}  // namespace brevano::test
