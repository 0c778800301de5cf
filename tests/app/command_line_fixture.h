#pragma once

// A data folder with one plain template, a source folder with one file and
// a settings file that lists it, for runs of the program itself.

#include "tests/listing/listing_fixture.h"
#include "tests/support/run_program.h"

namespace brevano::test {

// text with "{tmp}" standing for folder and "{/}" for the system's separator
// of folder names, which the program's messages use.
inline std::string with_paths(std::string text, const fs::path& folder) {
    for (std::size_t at; (at = text.find("{tmp}")) != std::string::npos;) text.replace(at, 5, folder.string());
    for (std::size_t at; (at = text.find("{/}")) != std::string::npos;)
        text.replace(at, 3, 1, static_cast<char>(fs::path::preferred_separator));
    return text;
}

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

}  // namespace brevano::test
