// A file list named on the command line: listed like a folder, its links
// under --base-url, and a bad line failing the run before anything is
// written (or skipped and counted when asked).

#include "tests/app/command_line_fixture.h"

namespace brevano::test {
namespace {

class FileListSource : public CommandLine {
protected:
    void SetUp() override {
        // The base fixture is set up first, before this fixture adds its template and lists.
        CommandLine::SetUp();
        // The links template writes one line per entry: path, name, size, ISO time and URL,
        // separated by '|'. The path and name are quoted as CSV fields.
        write_text(tmp.path() / "kkdata" / "links.txt",
                   "<!--#for var=\"all\"--><!--#if var=\"counter_all\"--><!--#echo var=\"path_csv_all\"-->|"
                   "<!--#echo var=\"full_name_csv_all\"-->|<!--#echo var=\"size_bytes_all\"-->|"
                   "<!--#echo var=\"time_iso_all\"-->|<!--#echo var=\"url_all\"-->\n<!--#endif--><!--#endfor-->");
        // The list holds a folder docs, with Size -1 and IsDir true, a file inside it whose name
        // contains a space, and a top-level file z.bin. This is the form that --list-form names
        // rclone-json below.
        write_text(tmp.path() / "list.json",
                   "[\n"
                   "{\"Path\":\"docs\",\"Size\":-1,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":true},\n"
                   "{\"Path\":\"docs/a b.txt\",\"Size\":12,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":false},\n"
                   "{\"Path\":\"z.bin\",\"Size\":3,\"ModTime\":\"2024-01-01T00:00:00Z\",\"IsDir\":false}\n"
                   "]\n");
        write_text(tmp.path() / "bad.json",
                   "[\n"
                   "{\"Path\":\"ok.txt\",\"Size\":1,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":false},\n"
                   "{\"Path\":\"bad.txt\",\"Size\":-7,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":false}\n"
                   "]\n");
    }
};

TEST_F(FileListSource, ListsTheEntriesWithLinksUnderTheBaseUrl) {
    // --utc makes the times print as the list gives them, with Z, whatever the local time zone.
    const program_result r = run({"-q", "-s", "links", "--utc", "--from-list", "list.json", "--base-url",
                                  "https://files.example/pub/", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The folder row has an empty size even though the list says -1, and its URL gains a trailing
    // '/'. The space in "a b.txt" becomes %20 in the URL, and the base URL's own trailing '/' is
    // not doubled.
    EXPECT_EQ(r.out,
              "\"docs\"|\"docs\"||2024-01-02T03:04:05Z|https://files.example/pub/docs/\n"
              "\"docs/a b.txt\"|\"a b.txt\"|12|2024-01-02T03:04:05Z|https://files.example/pub/docs/a%20b.txt\n"
              "\"z.bin\"|\"z.bin\"|3|2024-01-01T00:00:00Z|https://files.example/pub/z.bin\n");
    // without a base URL the links are the paths, relative to the page
    const program_result relative = run({"-q", "-s", "links", "--from-list", "list.json", "-o", "-"});
    // Without --base-url, the link is the entry's path, percent-encoded and relative to the page.
    EXPECT_NE(relative.out.find("|docs/a%20b.txt\n"), std::string::npos) << relative.out;
}

TEST_F(FileListSource, BadLineFailsWithoutWritingOrIsSkippedWhenAsked) {
    // Without --skip-bad-lines, one bad line fails the whole run with status 1.
    const program_result failed = run({"-s", "links", "--from-list", "bad.json", "-o", "out.html"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("line 3: the size is negative"), std::string::npos) << failed.err;
    // The list is checked in full before the output is created, so a failed run leaves no
    // out.html.
    EXPECT_FALSE(fs::exists(tmp.path() / "out.html"));

    const program_result skipped =
        run({"-s", "links", "--from-list", "bad.json", "--skip-bad-lines", "-o", "out.html"});
    EXPECT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_NE(skipped.err.find("skipped 1 bad line of the file list"), std::string::npos) << skipped.err;
    EXPECT_NE(read_text(tmp.path() / "out.html").find("ok.txt"), std::string::npos);
}

TEST_F(FileListSource, PerFolderListingsAreRefused) {
    // A per-folder listing (-r without --one-file) of a file list is refused with status 1, and
    // the error points to --one-file. The same options plus --one-file succeed.
    const program_result r = run({"-s", "links", "-r", "--from-list", "list.json", "-o", "out.html"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--one-file"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(tmp.path() / "out.html"));
    EXPECT_EQ(run({"-q", "-s", "links", "-r", "--one-file", "--from-list", "list.json", "-o", "out.html"}).status, 0);
    // a site has a page for each of the list's folders
    write_text(tmp.path() / "kkdata" / "site_search.js", "");
    write_text(tmp.path() / "kkdata" / "site_search.css", "");
    const program_result site = run({"-q", "-s", "links", "--site", "site", "--from-list", "list.json"});
    EXPECT_EQ(site.status, 0) << site.err;
    EXPECT_NE(read_text(tmp.path() / "site" / "index.html").find("z.bin"), std::string::npos);
}

TEST_F(FileListSource, SettingsFileKeepsTheListAndItsForm) {
    // Without -o, the run still writes the settings file, which must keep the list's name, form
    // and skip flag so that -f can replay them.
    const program_result saved = run({"-s", "links", "--from-list", "list.json", "--list-form", "rclone-json",
                                      "--skip-bad-lines", "--save-settings", "list-settings.txt"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string settings = read_text(tmp.path() / "list-settings.txt");
    EXPECT_NE(settings.find("<source>2</source>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<list_form>rclone-json</list_form>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<skip_bad_lines>1</skip_bad_lines>"), std::string::npos) << settings;
    // Replaying the saved settings with only -f and -o - must list the same entries.
    const program_result listed = run({"-q", "-f", "list-settings.txt", "-o", "-"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("a b.txt"), std::string::npos) << listed.out;
    // a form that is not the list's own fails on its first line
    const program_result wrong = run({"-q", "-s", "links", "--from-list", "list.json", "--list-form", "find", "-o", "-"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("line 1:"), std::string::npos) << wrong.err;
}

// A list among other sources is one of the top-level folders, named by its
// label (or its file name); its entries keep their paths as links.
TEST_F(FileListSource, ListAndFolderSourceTogetherMakeOneListing) {
    // A label before --from-list names the list as a top-level folder "Cloud" among the other
    // sources.
    const program_result r =
        run({"-q", "-s", "links", "--label", "Cloud", "--from-list", "list.json", "src", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    // In the merged listing, paths gain the "Cloud/" prefix while links keep the list's own paths
    // ("docs/a%20b.txt"). Folder entries such as src's are linked below their own folder name.
    for (const char* row : {"\"Cloud/docs/a b.txt\"|\"a b.txt\"|12|", "|docs/a%20b.txt\n", "\"src/a b.txt\"|",
                            "|src/a%20b.txt\n", "\"Cloud\"|\"Cloud\"||"})
        EXPECT_NE(r.out.find(row), std::string::npos) << row << " in\n" << r.out;
}

}  // namespace
}  // namespace brevano::test
