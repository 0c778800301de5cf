// The program run from the command line: its name test, its report on
// standard output and its exit status.

#include "tests/listing/listing_fixture.h"
#include "tests/support/program_libraries.h"
#include "tests/support/run_program.h"

namespace brevano::test {
namespace {

class command_line : public ::testing::Test {
protected:
    void SetUp() override {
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

TEST_F(command_line, successful_build_prints_two_lines_and_exits_0) {
    program_result r = run({"settings.txt", "ignored", "words"});
    EXPECT_EQ(r.out, "Brevano 2.1\nBuild is successful.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_text(tmp.path() / "out.html"), "a b.txt;");
}

TEST_F(command_line, settings_path_with_blanks_is_one_word) {
    settings("list.txt", "my settings.txt");
    program_result r = run({"my settings.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nBuild is successful.\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(command_line, unreadable_settings_are_reported_with_exit_3) {
    program_result r = run({"missing.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nCan't read missing.txt file.\n");
    EXPECT_EQ(r.status, 3);
}

TEST_F(command_line, failed_build_prints_its_text_and_exits_1) {
    write_text(tmp.path() / "folder.txt", "<path>" + (tmp / "no-such-folder") +
                                              "</path><format>list.txt</format>");
    program_result r = run({"folder.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nDirectory is empty.\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(command_line, missing_template_prints_the_settings_path) {
    // without the key "format" the template path is the data folder itself
    settings("");
    program_result r = run({"settings.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nsettings.txt\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_text(tmp.path() / "out.html"), "");
}

TEST_F(command_line, data_folder_is_found_through_the_current_folder) {
    fs::create_directories(tmp.path() / "elsewhere");
    program_result r = run_program(BREVANO_PROGRAM, {tmp / "settings.txt"}, tmp / "elsewhere");
    EXPECT_EQ(r.out, "Brevano 2.1\n" + (tmp / "settings.txt") + "\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(command_line, no_settings_file_prints_usage_to_standard_error) {
    program_result r = run({});
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: kbrv20"), std::string::npos);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
    EXPECT_EQ(r.status, 2);
}

TEST_F(command_line, program_name_decides_whether_it_runs) {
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

}  // namespace
}  // namespace brevano::test
