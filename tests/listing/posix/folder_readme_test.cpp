// A folder's README above its rows: CommonMark without raw HTML, plain text
// escaped, a cap on what is read, and links that lead out of the source
// not followed. Links need POSIX to stage.

#include <unistd.h>

#include "listing/folder_readme.h"
#include "tests/listing/listing_test_base.h"

namespace brevano::test {
namespace {

class FolderReadme : public listing_test {
protected:
    std::string html(const std::string& folder) const {
        return std::string(folder_readme_html(folder, source()).text());
    }
};

TEST_F(FolderReadme, ShowsEachKindSafelyAndSaysWhatItLeftOut) {
    const fs::path src = tmp / "src";
    struct staged {
        const char* folder;
        std::function<void(const fs::path&)> make;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"none", [](const fs::path&) {}, {}, {"<section"}},
        {"markdown",
         [](const fs::path& d) {
             write_text(d / "README.md", "# Title\n\n<script>alert(1)</script>\n\n<b onclick=x>bold</b> "
                                         "[x](javascript:alert(1)) *em*\n");
         },
         {"<h1>Title</h1>", "<em>em</em>", "aria-label=\"README.md\""},
         {"<script", "onclick", "javascript:"}},
        {"text", [](const fs::path& d) { write_text(d / "README.txt", "a <b>bold</b> & more\n"); },
         {"<pre>a &lt;b&gt;bold&lt;/b&gt; &amp; more"}, {"<b>"}},
        {"plain", [](const fs::path& d) { write_text(d / "README", "plain\n"); }, {"<pre>plain"}, {}},
        {"huge",
         [](const fs::path& d) { write_text(d / "README.md", std::string(300 * 1024, 'x') + "TAIL\n"); },
         {"is longer than 256 KiB"}, {"TAIL"}},
        {"link out",
         [](const fs::path& d) { ASSERT_EQ(0, symlink("/etc/passwd", (d / "README").c_str())); },
         {"is a link that leads out of the listed folder"}, {"root:"}},
        {"link in",
         [&src](const fs::path& d) {
             write_text(src / "shared.txt", "shared words\n");
             ASSERT_EQ(0, symlink((src / "shared.txt").c_str(), (d / "README.txt").c_str()));
         },
         {"shared words"}, {}},
        {"folder named README.md",
         [](const fs::path& d) {
             fs::create_directories(d / "README.md");
             write_text(d / "README", "the file\n");
         },
         {"the file"}, {}},
    };
    for (const staged& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = src / c.folder;
        fs::create_directories(folder);
        c.make(folder);
        const std::string out = html(folder.string());
        for (const std::string& s : c.present) EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out.substr(0, 400);
        for (const std::string& s : c.absent) EXPECT_EQ(out.find(s), std::string::npos) << s;
        EXPECT_LT(out.size(), 300u * 1024u);
    }
}

}  // namespace
}  // namespace brevano::test
