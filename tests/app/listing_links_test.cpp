// Every link and icon of a listing saved outside its source, in each bundled
// HTML style, checked the way a browser would follow it: each href and src
// resolved from the page's own folder to a file or folder that exists, and
// each icon's class drawn by a rule of the page (the icon inside it, once).

#include <iostream>
#include <map>
#include <regex>

#include "tests/app/command_line_fixture.h"
#include "tests/support/archive_writer.h"

namespace brevano::test {
namespace {

const char* const html_styles[] = {"download", "tree", "search", "gallery"};

// Names with blanks, markup and URL characters that every system can hold.
const char* const fixture_files[] = {"a b.txt", "R&D notes.md", "100% done.txt", "#hash;semi.c", "it's.txt",
                                     "sub & more/x y.png", "sub & more/deeper/z.tar.gz", "README"};
const char* const fixture_folders[] = {"empty dir"};

std::string html_unescaped(const std::string& text) {
    static const std::regex entity("&(amp|quot|lt|gt|#([0-9]+));");
    static const std::map<std::string, std::string> named = {{"amp", "&"}, {"quot", "\""}, {"lt", "<"}, {"gt", ">"}};
    std::string out;
    auto at = text.cbegin();
    for (std::sregex_iterator m(text.begin(), text.end(), entity), end; m != end; ++m) {
        out.append(at, text.cbegin() + m->position());
        const auto found = named.find((*m)[1]);
        out += found != named.end() ? found->second : std::string(1, static_cast<char>(std::stoi((*m)[2])));
        at = text.cbegin() + m->position() + m->length();
    }
    out.append(at, text.cend());
    return out;
}

std::string percent_decoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool escape = text[i] == '%' && i + 2 < text.size() &&
                            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                            std::isxdigit(static_cast<unsigned char>(text[i + 2]));
        if (escape) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct page_check {
    int links = 0;  // hrefs and srcs followed to a file or folder
    int icons = 0;  // rows' icon classes found drawn inside the page
    std::vector<std::string> faults;
};

// Follows every href and src of the page (also those in its noscript text,
// which the script turns into rows) and checks every icon class of its rows.
// Links that start with base (a web address) are followed below served.
page_check check_page(const fs::path& page, const std::string& base = "", const fs::path& served = {}) {
    std::string text = read_text(page.string());
    // the scripts' own texts are code, not links
    for (std::size_t at; (at = text.find("<script>")) != std::string::npos;)
        text.erase(at, text.find("</script>", at) + 9 - at);
    page_check check;
    static const std::regex attribute("(?:href|src)=\"([^\"]*)\"");
    for (std::sregex_iterator m(text.begin(), text.end(), attribute), end; m != end; ++m) {
        std::string link = html_unescaped((*m)[1]);
        fs::path target;
        if (!base.empty() && link.compare(0, base.size(), base) == 0) {
            target = served / percent_decoded(link.substr(base.size()));
        } else if (link.compare(0, 7, "file://") == 0) {
            std::string path = percent_decoded(link.substr(7));
            if (path.size() > 2 && path[0] == '/' && path[2] == ':') path.erase(0, 1);  // file:///C:/...
            target = path;
        } else if (link.find(':') != std::string::npos || link.empty()) {
            check.faults.push_back("not a link to a file: " + link);
            continue;
        } else {
            target = page.parent_path() / percent_decoded(link);
        }
        if (fs::exists(target)) {
            ++check.links;
        } else {
            check.faults.push_back("dead link: " + link);
        }
    }
    // the icon of a row: a class beside "ic" (tree, gallery), the class of the
    // row's first cell (download) or a data attribute (search)
    static const std::regex icon("(?:class=\"ic |<i class=\"|data-i=\")([^\" ]*)\"");
    for (std::sregex_iterator m(text.begin(), text.end(), icon), end; m != end; ++m) {
        const std::string css_class = (*m)[1];
        if (css_class.empty()) {
            check.faults.push_back("a row without an icon");
            continue;
        }
        const std::string rule = "." + css_class + "{background-image:url(\"data:image/svg+xml,";
        const std::size_t first = text.find(rule);
        if (first == std::string::npos || text.find(rule, first + 1) != std::string::npos) {
            check.faults.push_back("icon " + css_class + " not drawn inside the page exactly once");
            continue;
        }
        ++check.icons;
    }
    return check;
}

class ListingLinks : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : fixture_files) make_file(tmp.path() / "src" / file, 5);
        for (const char* folder : fixture_folders) fs::create_directories(tmp.path() / "src" / folder);
        fs::create_directories(tmp.path() / "out");
    }

    // kbrv20 with the bundled data folder, from the temporary folder.
    program_result run(std::vector<std::string> args) {
        return run_program(BREVANO_PROGRAM, args, tmp.path().string());
    }

    void expect_sound(const page_check& check, const std::string& what) {
        for (const std::string& fault : check.faults) ADD_FAILURE() << what << ": " << fault;
        EXPECT_GT(check.links, 0) << what;
        EXPECT_GT(check.icons, 0) << what;
    }

    temp_folder tmp;
};

// The page in a sibling folder of its source: links lead back to it.
TEST_F(ListingLinks, ListingInASiblingFolderLinksBackToItsSource) {
    for (const char* style : html_styles) {
        const std::string page = std::string("out/") + style + ".html";
        program_result r = run({"-r", "--one-file", "-s", style, "-q", "-o", page, "src"});
        ASSERT_EQ(r.status, 0) << style << r.err;
        const page_check check = check_page(tmp.path() / page);
        expect_sound(check, style);
        // the figures of the closing note
        std::cout << style << ": " << check.links << " links and " << check.icons << " icons checked\n";
    }
}

// An archive's members are taken to lie beside it, unpacked.
TEST_F(ListingLinks, ArchiveListingInAnotherFolderLinksBesideTheArchive) {
    std::vector<member> members;
    for (const char* file : fixture_files) members.push_back({std::string("unpacked/") + file, "12345"});
    ASSERT_TRUE(write_zip(tmp / "unpacked.zip", members));
    for (const char* file : fixture_files) make_file(tmp.path() / "unpacked" / file, 5);
    for (const char* style : html_styles) {
        const std::string page = std::string("out/zip-") + style + ".html";
        ASSERT_EQ(run({"-s", style, "-q", "-o", page, "unpacked.zip"}).status, 0) << style;
        expect_sound(check_page(tmp.path() / page), std::string("zip, ") + style);
    }
}

// Several sources in one page: each top-level folder's entries lead into
// their own source (two folders of one name, an archive unpacked beside
// itself), and so do a merged site's pages.
TEST_F(ListingLinks, MergedListingLinksIntoEachSource) {
    for (const char* file : fixture_files) make_file(tmp.path() / "other" / "src" / file, 5);
    std::vector<member> members;
    for (const char* file : fixture_files) members.push_back({std::string("unpacked/") + file, "12345"});
    ASSERT_TRUE(write_zip(tmp / "unpacked.zip", members));
    for (const char* file : fixture_files) make_file(tmp.path() / "unpacked" / file, 5);
    for (const char* style : html_styles) {
        const std::string page = std::string("out/merged-") + style + ".html";
        program_result r = run({"-s", style, "-q", "-o", page, "src", "other/src", "--label", "Zip", "unpacked.zip"});
        ASSERT_EQ(r.status, 0) << style << r.err;
        const std::string text = read_text(tmp / page);
        EXPECT_NE(text.find("src (2)"), std::string::npos) << style;
        expect_sound(check_page(tmp.path() / page), std::string("merged, ") + style);
    }
    ASSERT_EQ(run({"-q", "--site", "out/site", "src", "other/src", "unpacked.zip"}).status, 0);
    int pages = 0, links = 0;
    for (const auto& e : fs::recursive_directory_iterator(tmp.path() / "out" / "site")) {
        if (e.path().extension() != ".html") continue;
        // an empty folder's page has no rows, so no icons: only its links count
        const page_check check = check_page(e.path());
        for (const std::string& fault : check.faults) ADD_FAILURE() << e.path().filename() << ": " << fault;
        links += check.links;
        ++pages;
    }
    EXPECT_GE(pages, 9);  // the top, and each source's folders
    EXPECT_GE(links, 3 * 8);  // at least each source's files
}

// Standard output: the page is taken to be read in the current folder.
TEST_F(ListingLinks, ListingOnStandardOutputLinksFromTheCurrentFolder) {
    program_result r = run({"-r", "--one-file", "-o", "-", "src"});
    ASSERT_EQ(r.status, 0) << r.err;
    write_text(tmp.path() / "from-stdout.html", r.out);
    expect_sound(check_page(tmp.path() / "from-stdout.html"), "standard output");
}

// --base-url: every entry's link starts with it, in one file and per folder;
// the per-folder pages keep their own relative ways up and down.
TEST_F(ListingLinks, BaseUrlStartsEveryEntryLink) {
    const std::string base = "https://example.org/a&b/";
    ASSERT_EQ(run({"-r", "--one-file", "--base-url", "https://example.org/a&b", "-q", "-o", "out/web.html",
                   "src"})
                  .status,
              0);
    const page_check one_file = check_page(tmp.path() / "out" / "web.html", base, tmp.path() / "src");
    expect_sound(one_file, "base URL, one file");
    EXPECT_EQ(read_text(tmp / "out/web.html").find("href=\"src/"), std::string::npos);

    ASSERT_EQ(run({"-r", "--base-url", base, "-q", "src"}).status, 0);
    for (const char* folder : {"", "sub & more", "sub & more/deeper"}) {
        const fs::path page = tmp.path() / "src" / folder / "index.html";
        expect_sound(check_page(page, base, tmp.path() / "src"), std::string("base URL, per folder, ") + folder);
    }
}

// The per-folder form is as it was: each page links to its own entries.
TEST_F(ListingLinks, PerFolderPagesLinkInsideTheirFolders) {
    for (const char* style : html_styles) {
        const std::string name = std::string(style) + ".html";
        ASSERT_EQ(run({"-r", "-s", style, "-q", "-o", name, "src"}).status, 0) << style;
        for (const char* folder : {"", "sub & more", "sub & more/deeper"}) {
            const fs::path page = tmp.path() / "src" / folder / name;
            expect_sound(check_page(page), std::string(style) + " per folder, " + folder);
            EXPECT_EQ(read_text(page.string()).find("href=\"../src"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace brevano::test
