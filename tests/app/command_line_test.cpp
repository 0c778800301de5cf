// The program run from the command line: its name test, its report on
// standard output and its exit status.

#include "tests/listing/listing_fixture.h"
#include "tests/support/hostile_process.h"
#include "tests/support/program_libraries.h"
#include "tests/support/run_program.h"

namespace brevano::test {
namespace {

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        write_text(tmp.path() / "kkdata" / "styles.txt",
                   "<style_name>Plain list</style_name><style_file>list.txt</style_file>");
        write_text(tmp.path() / "kkdata" / "list.txt",
                   "<!--#for var=\"files\"--><!--#echo var=\"name_files\"--><!--#echo "
                   "var=\"ext_files\"-->;<!--#endfor-->");
        make_file(tmp.path() / "src" / "a b.txt", 3);
        settings("list.txt");
    }

    // A settings file listing src/ into out.html with the template named.
    void settings(const std::string& format, const std::string& file = "settings.txt") {
        std::string text = "<path>" + (tmp / "src") + "</path>\r\n<save>" + (tmp / "out.html") +
                           "</save>\r\n<mask>*</mask>\r\n<folder_include>*</folder_include>\r\n";
        if (!format.empty()) text += "<format>" + format + "</format>\r\n";
        write_text(tmp.path() / file, text);
    }

    program_result run(const std::vector<std::string>& args) {
        return run_program(BREVANO_PROGRAM, args, tmp.path().string());
    }

    temp_folder tmp;
};

TEST_F(CommandLine, SuccessfulBuildPrintsTwoLinesAndExits0) {
    program_result r = run({"settings.txt", "ignored", "words"});
    EXPECT_EQ(r.out, "Brevano 2.1\nBuild is successful.\n");
    // the keys the file lacks are empty, which standard error tells
    EXPECT_EQ(r.err.rfind("kbrv20: warning: settings file 'settings.txt' lacks source, skip_files, "
                          "folder_skip, subfolders,", 0), 0u);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_text(tmp.path() / "out.html"), "a b.txt;");
}

TEST_F(CommandLine, SettingsPathWithBlanksIsOneWord) {
    settings("list.txt", "my settings.txt");
    program_result r = run({"my settings.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nBuild is successful.\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(CommandLine, UnreadableSettingsAreReportedWithExit3) {
    program_result r = run({"missing.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nCan't read missing.txt file.\n");
    EXPECT_EQ(r.err, "kbrv20: cannot read settings file 'missing.txt': No such file or directory\n");
    EXPECT_EQ(r.status, 3);

    // a folder alone is still taken for a settings file, with a hint
    r = run({"src"});
    EXPECT_EQ(r.out, "Brevano 2.1\nCan't read src file.\n");
    EXPECT_EQ(r.err, "kbrv20: cannot read settings file 'src': Is a directory\n"
                     "To list it, name the output: kbrv20 -o index.html 'src'\n");
    EXPECT_EQ(r.status, 3);

    write_text(tmp.path() / "broken.txt", "<path>unclosed");
    r = run({"broken.txt"});
    EXPECT_EQ(r.err, "kbrv20: cannot read settings file 'broken.txt': Line: 1, column: 14 Error: "
                     "unclosed tag.\n");
}

TEST_F(CommandLine, FailedBuildPrintsItsTextAndExits1) {
    write_text(tmp.path() / "folder.txt", "<path>" + (tmp / "no-such-folder") +
                                              "</path><format>list.txt</format>");
    program_result r = run({"folder.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nDirectory is empty.\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(CommandLine, TemplateThatFailsToReadPrintsItsTextAndExits1) {
    // reading the process's own memory at offset 0 fails with an I/O error
    fs::create_symlink("/proc/self/mem", tmp.path() / "kkdata" / "broken.txt");
    settings("broken.txt");
    program_result r = run({"settings.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nCan't read template file.\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(tmp.path() / "out.html"));
}

TEST_F(CommandLine, MissingTemplatePrintsTheSettingsPath) {
    // without the key "format" the template path is the data folder itself
    settings("");
    program_result r = run({"settings.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nsettings.txt\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(tmp.path() / "out.html"));
}

TEST_F(CommandLine, ATemplateMissingFromTheDataFolderIsNamedOnStandardError) {
    // from another folder the data folder beside the program wins, which
    // has no list.txt
    fs::create_directories(tmp.path() / "elsewhere");
    program_result r = run_program(BREVANO_PROGRAM, {tmp / "settings.txt"}, tmp / "elsewhere");
    EXPECT_EQ(r.out, "Brevano 2.1\n" + (tmp / "settings.txt") + "\n");
    std::string named = "\nkbrv20: cannot open template '" BREVANO_DIST_DIR
                        "/kkdata/list.txt': No such file or directory\n";
    EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), named.size())), named);
    EXPECT_EQ(r.status, 1);
}

TEST_F(CommandLine, ProgramNameDecidesWhetherItRuns) {
    struct sample {
        const char* name;
        bool runs;
    } samples[] = {{"kbrv20", true}, {"KBRV20.EXE", true}, {"Kbrv20.exe", true},
                   {"listing", false}, {"kbrv20.bin", false}};
    for (const std::string& library : program_libraries())
        fs::copy_file(fs::path(BREVANO_DIST_DIR) / library, tmp.path() / library);
    for (const sample& s : samples) {
        fs::copy_file(BREVANO_PROGRAM, tmp.path() / s.name, fs::copy_options::overwrite_existing);
        program_result r = run_program(tmp / s.name, {"settings.txt"}, tmp.path().string());
        EXPECT_EQ(r.status, 0) << s.name;
        EXPECT_EQ(r.out, s.runs ? "Brevano 2.1\nBuild is successful.\n" : "") << s.name;
        fs::remove(tmp.path() / s.name);
    }
}

TEST_F(CommandLine, ASettingsFileThatFailsToReadExits3) {
    // reading the process's memory at offset 0 fails with an I/O error
    fs::create_symlink("/proc/self/mem", tmp.path() / "broken.txt");
    program_result r = run({"broken.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nCan't read broken.txt file.\n");
    EXPECT_EQ(r.status, 3);
}

TEST_F(CommandLine, AnArchiveThatFailsToReadIsReportedAsUnreadable) {
    // reading the process's memory at offset 0 fails with an I/O error
    for (const char* name : {"broken.tar", "broken.tar.gz"}) {
        fs::create_symlink("/proc/self/mem", tmp.path() / name);
        program_result r = run({"-s", "list", "-o", "out.html", name});
        EXPECT_EQ(r.out, "Brevano 2.1\nCan't read archive file.\n") << name;
        EXPECT_EQ(r.err, std::string("kbrv20: cannot read archive '") + name + "': Input/output error\n");
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_FALSE(fs::exists(tmp.path() / "out.html")) << name;
    }
}

TEST_F(CommandLine, OutputThatCannotBeWrittenFailsWithoutASignal) {
    for (failing_output sink : {failing_output::full_device, failing_output::closed_pipe}) {
        EXPECT_EQ(run_with_failing_output(BREVANO_PROGRAM, "settings.txt", tmp.path().string(), sink),
                  1)
            << static_cast<int>(sink);
        // the listing itself is written all the same
        EXPECT_EQ(read_text(tmp.path() / "out.html"), "a b.txt;");
        fs::remove(tmp.path() / "out.html");
    }
}

}  // namespace
}  // namespace brevano::test
