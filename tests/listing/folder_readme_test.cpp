// A folder's README above its rows: CommonMark without raw HTML, plain text
// escaped, and a cap on what is read.

#include "tests/listing/folder_readme_fixture.h"

namespace brevano::test {
namespace {

// Each case stages its folder under src/ and needs every present string in the HTML and no absent
// one, with the output under 300 KiB. The 300 KiB "huge" file must be cut before its TAIL and say
// so.
TEST_F(FolderReadme, ShowsEachKindSafelyAndSaysWhatItLeftOut) {
    check({
        {"none", [](const fs::path&) {}, {}, {"<section"}},
        {"markdown",
         [](const fs::path& d) {
             // Raw HTML, event handlers and javascript links must all vanish while headings and
             // emphasis still render.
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
        {"folder named README.md",
         [](const fs::path& d) {
             // A folder named README.md is passed over, and the plain README file is shown.
             fs::create_directories(d / "README.md");
             write_text(d / "README", "the file\n");
         },
         {"the file"}, {}},
    });
}

}  // namespace
}  // namespace brevano::test
