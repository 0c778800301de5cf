// The template variables of a listing, read back through a template that
// dumps them all.

#include "listing_test_base.h"
#include "tests/support/file_names.h"
#include "tests/support/archive_writer.h"
#include "tests/support/content_types.h"

namespace brevano::test {
namespace {

class TemplateVariables : public listing_test {};

// Lists src holding a.txt and img/b.gif as one file with subfolders; the all rows run folder img,
// b inside it, the folder's end marker, then a.
TEST_F(TemplateVariables, WorkedExampleVariableByVariable) {
    make_file(tmp.path() / "src" / "a.txt", 100, 1000000000);
    make_file(tmp.path() / "src" / "img" / "b.gif", 2048, 1000000060);
    project.subfolders = 1;
    project.subfolders_in_one_file = 1;
    project.order_files = 1;
    project.size_units = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();

    // The loop variable itself carries no text; only its row count matters.
    EXPECT_EQ(v["all"], strings(4, ""));
    // The end marker takes counter 0 and is not counted, so a is row 3; mod2 follows the counter's
    // parity.
    EXPECT_EQ(v["counter_all"], (strings{"1", "2", "0", "3"}));
    EXPECT_EQ(v["mod2_all"], (strings{"1", "0", "0", "1"}));
    EXPECT_EQ(v["dir_all"], (strings{"1", "0", "1", "0"}));
    EXPECT_EQ(v["dir_dir_all"], (strings{"1", "1", "0", "1"}));
    EXPECT_EQ(v["children_all"], (strings{"1", "0", "0", "0"}));
    // Names lose their extension, which goes to ext_all with its dot.
    EXPECT_EQ(v["name_all"], (strings{"img", "b", "", "a"}));
    EXPECT_EQ(v["ext_all"], (strings{"", ".gif", "", ".txt"}));
    EXPECT_EQ(v["rel_path_all"], (strings{"", "img/", "", ""}));
    EXPECT_EQ(v["rel_path_html_all"], (strings{"", "img/", "", ""}));
    // the page lies beside the listed folder: its links lead into it
    EXPECT_EQ(v["url_all"], (strings{"src/img/", "src/img/b.gif", "", "src/a.txt"}));
    // In unit 1 a size is bytes / 1024 plus one, by integer division: 2048 gives 3 and 100 gives
    // 1.
    EXPECT_EQ(v["size_all"], (strings{"", "3", "", "1"}));
    EXPECT_EQ(v["size_units_all"], (strings{"", "Kb", "", "Kb"}));
    EXPECT_EQ(v["dwld_time_all"], (strings{"", "1 sec", "", "1 sec"}));
    EXPECT_EQ(v["name_html_all"], (strings{"img", "b", "", "a"}));
    // The two stamps given to make_file are 60 apart and show one minute apart.
    EXPECT_EQ(v["time_all"][1], "2001-09-09 01:47:40");
    EXPECT_EQ(v["time_all"][3], "2001-09-09 01:46:40");
    EXPECT_EQ(v["time_all"][2], "");
    EXPECT_EQ(v["media_all"], strings(4, ""));  // no tables
    EXPECT_EQ(v["image_all"], strings(4, ""));
    EXPECT_TRUE(v["media_html_all"].empty());

    // The files list counts afresh from 1 and holds no end marker.
    EXPECT_EQ(v["files"], strings(2, ""));
    EXPECT_EQ(v["name_files"], (strings{"b", "a"}));
    EXPECT_EQ(v["counter_files"], (strings{"1", "2"}));
    EXPECT_EQ(v["mod2_files"], (strings{"1", "0"}));
    EXPECT_EQ(v["dir_files"], (strings{"0", "0"}));
    EXPECT_EQ(v["url_files"], (strings{"src/img/b.gif", "src/a.txt"}));
    EXPECT_EQ(v["size_files"], (strings{"3", "1"}));
    EXPECT_EQ(v["rel_path_files"], (strings{"img/", ""}));
    EXPECT_TRUE(v["media_html_files"].empty());

    EXPECT_EQ(v["folders"], strings(1, ""));
    EXPECT_EQ(v["name_folders"], strings{"img"});
    EXPECT_EQ(v["counter_folders"], strings{"1"});
    EXPECT_EQ(v["dir_folders"], strings{"1"});
    EXPECT_EQ(v["url_folders"], strings{"src/img/"});
    EXPECT_EQ(v["size_folders"], strings{""});
    EXPECT_EQ(v["size_units_folders"], strings{""});
    EXPECT_EQ(v["dwld_time_folders"], strings{""});

    EXPECT_EQ(v["total_files"], strings{"2"});
    EXPECT_EQ(v["total_folders"], strings{"1"});
    // The total is in plain bytes with thousands commas, 100 + 2048, whatever size_units says.
    EXPECT_EQ(v["total_size"], strings{"2,148"});
    EXPECT_EQ(v["show_folders"], strings{"1"});
    EXPECT_EQ(v["show_summary"], strings{"0"});
    EXPECT_EQ(v["image_dir"], strings{""});  // the icons go inside the page
    ASSERT_EQ(v["date_generated"].size(), 1u);
    // Only the length is checked: 19 characters, the same layout as time_all.
    EXPECT_EQ(v["date_generated"][0].size(), 19u);
    // every one of the 62 variables reaches the template
    for (const std::string& name : listing_variable_names()) EXPECT_EQ(v.count(name), 1u) << name;
}

// With nothing in src the lists are empty, but each total still holds one value.
TEST_F(TemplateVariables, EmptyFolderGivesEmptyListsAndZeroTotals) {
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    EXPECT_TRUE(v["all"].empty());
    EXPECT_TRUE(v["name_files"].empty());
    EXPECT_EQ(v["total_files"], strings{"0"});
    EXPECT_EQ(v["total_folders"], strings{"0"});
    EXPECT_EQ(v["total_size"], strings{"0"});
}

// The expected times fit seconds = bytes / 7000 + 1, shown as seconds up to 60 and otherwise as
// minutes = seconds / 60 + 1 with whole hours split off first: 1234567 gives 177 s, shown as 3
// min; 25200000 gives 3601 s, shown as 1 h 1 min.
TEST_F(TemplateVariables, SizesInEachUnitAndDownloadTimes) {
    struct sample {
        std::uintmax_t bytes;
        int units;
        const char* size;
        const char* unit;
        const char* download;
    } samples[] = {
        {1234567, 0, "1,234,567", "", "3 min"},
        {1234567, 2, "2", "Mb", "3 min"},
        {0, 1, "1", "Kb", "1 sec"},
        {1023, 1, "1", "Kb", "1 sec"},
        {1024, 1, "2", "Kb", "1 sec"},
        {419999, 0, "419,999", "", "60 sec"},
        {420000, 0, "420,000", "", "2 min"},
        {25200000, 0, "25,200,000", "", "1 h 1 min"},
        {5368709120ull, 0, "5,368,709,120", "", "213 h 3 min"},
        // a unit setting outside 0..2 ends quickly: nothing is left to divide
        {5000, 9, "1", "0", "1 sec"},
        {5000, -1, "1", "0", "1 sec"},
        // the automatic unit, rounded up as ls -h rounds
        {0, 3, "0", "B", "1 sec"},
        {1023, 3, "1023", "B", "1 sec"},
        {1024, 3, "1.0", "KB", "1 sec"},
        {1025, 3, "1.1", "KB", "1 sec"},
        {10241, 3, "11", "KB", "2 sec"},
        {1048575, 3, "1.0", "MB", "3 min"},
        {5368709120ull, 3, "5.0", "GB", "213 h 3 min"},
    };
    // Units 1 and 2 divide by 1024 or 1048576 and add one, so 0 bytes shows as 1 Kb; unit 3 rounds
    // up, to one decimal below 10 and to whole numbers above, so 10241 bytes shows as 11 KB and
    // 1048575 rounds up to 1024 KB, written 1.0 MB.
    for (const sample& s : samples) {
        temp_folder case_tmp;
        // A fresh folder per case holds only f.bin, so each list has exactly one value.
        std::string file = case_tmp / "f.bin";
        make_file(file, s.bytes);
        project.path = (case_tmp / "").c_str();
        project.size_units = s.units;
        ASSERT_EQ(build(), build_ok);
        variables v = vars();
        EXPECT_EQ(v["size_files"], strings{s.size}) << s.bytes << " in unit " << s.units;
        EXPECT_EQ(v["size_units_files"], strings{s.unit}) << s.units;
        EXPECT_EQ(v["dwld_time_files"], strings{s.download}) << s.bytes;
    }
}

// Each file is 5 GiB, above 2^32 bytes, and their sum, 10737418240, would wrap in 32 bits.
TEST_F(TemplateVariables, TotalSizeIs64Bit) {
    make_file(tmp.path() / "src" / "a.bin", 5368709120ull);
    make_file(tmp.path() / "src" / "b.bin", 5368709120ull);
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["total_size"], strings{"10,737,418,240"});
}

// Percent-encoding applies to url only: rel_path_html keeps the space and name_html escapes just
// the ampersand.
TEST_F(TemplateVariables, LinksArePercentEncodedOrHtmlEscaped) {
    make_file(tmp.path() / "src" / "x y" / "a b&c.txt", 1);
    make_file(tmp.path() / "src" / "x y" / fs::u8path("caf\xc3\xa9~.txt"), 1);
    project.subfolders = 1;
    project.subfolders_in_one_file = 1;
    project.order_files = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    // Space, ampersand and tilde become %20, %26 and %7E, and each byte of a multi-byte name is
    // encoded on its own.
    EXPECT_EQ(v["url_files"], (strings{"src/x%20y/a%20b%26c.txt", "src/x%20y/caf%C3%A9%7E.txt"}));
    EXPECT_EQ(v["url_folders"], strings{"src/x%20y/"});
    EXPECT_EQ(v["rel_path_html_files"], (strings{"x y/", "x y/"}));
    // UTF-8 keeps its characters
    const std::string cafe = "caf\xc3\xa9~";
    EXPECT_EQ(v["name_html_files"], (strings{"a b&amp;c", cafe}));

    // With url_html_escape on, url is HTML-escaped instead of percent-encoded, and its bytes pass
    // raw.
    project.url_html_escape = 1;
    ASSERT_EQ(build(), build_ok);
    v = vars();
    EXPECT_EQ(v["url_files"], (strings{"src/x y/a b&amp;c.txt", "src/x y/" + cafe + ".txt"}));
    EXPECT_EQ(v["url_folders"], strings{"src/x y/"});
}

TEST_F(TemplateVariables, MediaAndImageFromExtensionThenContentTypeThenOther) {
    // TXT matches notes.txt, so extension lookup ignores case, and of two rows for one extension
    // the first is kept.
    table("ext2descr.txt", {{"TXT", "Text file"}, {"txt", "second value is ignored"}});
    table("ext2img.txt", {{"txt", "text.gif"}});
    table("type2descr.txt", {{"image", "Picture"}, {"folder", "Folder"}, {"other", "Some file"}});
    table("type2img.txt", {{"image", "picture.gif"}, {"folder", "folder.gif"}, {"other", "file.gif"}});
    make_file(tmp.path() / "src" / "notes.txt", 1);
    make_file(tmp.path() / "src" / "photo.final.PNG", 1);
    // Recorded for .png while the file ends in .PNG; the type's first part, image, picks Picture
    // and picture.gif.
    system_records_content_type(".png", "image/png");
    make_file(tmp.path() / "src" / "README", 1);
    fs::create_directories(tmp.path() / "src" / "sub");
    project.order_files = 1;
    // The backslash comes out as a slash and a trailing slash is added, giving /icons/.
    project.image_dir = "\\icons";
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    // By byte value an uppercase R sorts before n and p, so README comes first.
    EXPECT_EQ(v["name_files"], (strings{"README", "notes", "photo.final"}));
    EXPECT_EQ(v["ext_files"], (strings{"", ".txt", ".PNG"}));
    EXPECT_EQ(v["media_files"], (strings{"Some file", "Text file", "Picture"}));
    EXPECT_EQ(v["image_files"], (strings{"/icons/file.gif", "/icons/text.gif", "/icons/picture.gif"}));
    EXPECT_EQ(v["media_folders"], strings{"Folder"});
    EXPECT_EQ(v["image_folders"], strings{"/icons/folder.gif"});
    EXPECT_EQ(v["image_dir"], strings{"/icons/"});
}

// A folder's end marker follows even a single child: rows a, f, marker.
TEST_F(TemplateVariables, FolderWithOneFileGivesRowsAndEndMarker) {
    make_file(tmp.path() / "src" / "a" / "f", 1);
    project.subfolders = 1;
    project.subfolders_in_one_file = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    EXPECT_EQ(v["name_all"], (strings{"a", "f", ""}));
    EXPECT_EQ(v["rel_path_all"], (strings{"", "a/", ""}));
    EXPECT_EQ(v["children_all"], (strings{"1", "0", "0"}));
    EXPECT_EQ(v["counter_all"], (strings{"1", "2", "0"}));
    EXPECT_EQ(v["total_folders"], strings{"1"});
}

// The variables beside the 62, row by row: the extension escaped for HTML,
// names, paths and kinds as JSON string contents and as CSV fields, sizes in
// plain bytes, times in ISO 8601.
TEST_F(TemplateVariables, EscapesForOtherOutputs) {
    if (!names_take_any_byte()) GTEST_SKIP() << "names with quotes, a backslash and a tab: not on this system";
    table("type2descr.txt", {{"folder", "Folder \"f\""}, {"other", "a, b"}});
    // Stamps -1 and 2208988800 sit either side of the signed 32-bit range: a second before 1970,
    // and a value past 2^31 - 1.
    make_file(tmp.path() / "src" / "d,r" / "it's \"q\" & <b>.t&t", 1500, -1);
    make_file(tmp.path() / "src" / "z\\x.a\tb", 7, 2208988800);
    project.subfolders = 1;
    project.subfolders_in_one_file = 1;
    project.order_files = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    // HTML escaping touches the ampersand and leaves the tab raw.
    EXPECT_EQ(v["ext_html_all"], (strings{"", ".t&amp;t", "", ".a\tb"}));
    // JSON puts a backslash before a quote and before a backslash, and writes a tab as \t.
    EXPECT_EQ(v["full_name_json_all"], (strings{"d,r", "it's \\\"q\\\" & <b>.t&t", "", "z\\\\x.a\\tb"}));
    EXPECT_EQ(v["path_json_all"], (strings{"d,r", "d,r/it's \\\"q\\\" & <b>.t&t", "", "z\\\\x.a\\tb"}));
    EXPECT_EQ(v["media_json_all"], (strings{"Folder \\\"f\\\"", "a, b", "", "a, b"}));
    // Every CSV field is quoted and its quotes are doubled; backslash and tab stay raw.
    EXPECT_EQ(v["full_name_csv_all"], (strings{"\"d,r\"", "\"it's \"\"q\"\" & <b>.t&t\"", "", "\"z\\x.a\tb\""}));
    EXPECT_EQ(v["path_csv_all"], (strings{"\"d,r\"", "\"d,r/it's \"\"q\"\" & <b>.t&t\"", "", "\"z\\x.a\tb\""}));
    EXPECT_EQ(v["media_csv_all"], (strings{"\"Folder \"\"f\"\"\"", "\"a, b\"", "", "\"a, b\""}));
    EXPECT_EQ(v["size_bytes_all"], (strings{"", "1500", "", "7"}));
    EXPECT_EQ(v["time_iso_files"], (strings{"1969-12-31T23:59:59Z", "2040-01-01T00:00:00Z"}));
    // after_first is 1 on every row after the first, except the end marker, which has 0.
    EXPECT_EQ(v["after_first_all"], (strings{"0", "1", "0", "1"}));
    EXPECT_EQ(v["after_first_files"], (strings{"0", "1"}));
    EXPECT_EQ(v["after_first_folders"], (strings{"0"}));
    for (const std::string& name : added_variable_names()) EXPECT_EQ(v.count(name), 1u) << name;
}

// A CSV cell that a spreadsheet would take for a formula gets a "'" in front.
TEST_F(TemplateVariables, CsvCellsThatStartAFormulaAreGuarded) {
    // in the order of the listing, by name
    std::vector<std::string> names = {"+a.txt", "-b.txt", "=1+2.txt", "@c.txt", "d=e.txt"};
    // Tab and carriage return sort below +, so these go to the front to keep the expected order.
    if (names_take_any_byte()) names.insert(names.begin(), {"\tf.txt", "\rg.txt"});  // names Windows refuses
    strings expected;
    for (const std::string& name : names) {
        make_file(tmp.path() / "src" / name, 1);
        // A leading +, -, =, @, tab or carriage return gets the ' guard inside the quotes; d=e.txt
        // has its = further in and stays as it is.
        expected.push_back(name == "d=e.txt" ? "\"d=e.txt\"" : "\"'" + name + "\"");
    }
    project.order_files = 1;
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["full_name_csv_files"], expected);
    EXPECT_EQ(vars()["path_csv_files"], expected);
}

// An image folder reaches the page as the user gave it, escaped for an
// attribute and for the style sheet: it cannot end either.
TEST_F(TemplateVariables, ImageFolderIsEscapedWhereverItGoes) {
    table("type2img.txt", {{"folder", "folder.svg"}, {"other", "file.svg"}});
    make_file(tmp.path() / "src" / "a.txt", 1);
    fs::create_directories(tmp.path() / "src" / "d");
    // Holds a quote and angle brackets, which must not close the attribute or the url() string.
    project.image_dir = "x\"><script>alert(1)</script>";
    project.order_files = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    // In HTML the quote and brackets become entities, and a slash is appended before each image
    // name.
    EXPECT_EQ(v["image_dir"], strings{"x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;/"});
    EXPECT_EQ(v["image_files"], strings{"x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;/file.svg"});
    EXPECT_EQ(v["icon_all"], (strings{"ic-folder", "ic-file"}));
    // In CSS the quote and < become hex escapes, \22 and \3c, each closed by a space, while >
    // stays as it is; class names are ic- plus the image name without .svg.
    EXPECT_EQ(v["icon_styles"], strings{".ic-folder{background-image:url(\"x\\22 >\\3c script>alert(1)\\3c /script>/folder.svg\")}"
                                        ".ic-file{background-image:url(\"x\\22 >\\3c script>alert(1)\\3c /script>/file.svg\")}"});
}

// Without an image folder each icon the page uses goes into it once, read
// from the data folder's images; an icon that cannot be read is left out.
TEST_F(TemplateVariables, IconsGoInsideThePageOnce) {
    // d.zz falls to other, whose missing.svg is not written; e.bin names ../secret.svg, which is
    // written beside the images folder.
    table("type2img.txt", {{"folder", "folder.svg"}, {"text", "text.svg"}, {"other", "missing.svg"}});
    table("ext2img.txt", {{"txt", "text.svg"}, {"md", "text.svg"}, {"bin", "../secret.svg"}});
    write_text(tmp.path() / "kkdata" / "images" / "folder.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <path d=\"M0 0\"/></svg>\n");
    write_text(tmp.path() / "kkdata" / "images" / "text.svg", "<svg><text>&amp;#%</text></svg>");
    write_text(tmp.path() / "kkdata" / "secret.svg", "<svg>secret</svg>");
    for (const char* name : {"a.txt", "b.txt", "c.md", "d.zz", "e.bin"}) make_file(tmp.path() / "src" / name, 1);
    fs::create_directories(tmp.path() / "src" / "sub");
    project.image_dir = "";
    project.order_files = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    // In ../secret.svg each dot and the slash became _.
    EXPECT_EQ(v["icon_all"], (strings{"ic-folder", "ic-text", "ic-text", "ic-text", "ic-missing", "ic-___secret"}));
    // Percent-encoded: <, >, quote and space are escaped while =, : and / stay; the file's newline
    // and indent came out as one %20.
    const std::string folder = "data:image/svg+xml,%3Csvg%20xmlns=%22http://www.w3.org/2000/svg%22%3E%20%3Cpath%20d=%22M0%200%22/%3E%3C/svg%3E";
    const std::string text = "data:image/svg+xml,%3Csvg%3E%3Ctext%3E%26amp;%23%25%3C/text%3E%3C/svg%3E";
    // text.svg gets one rule though three rows use it, and neither missing.svg nor secret.svg gets
    // a rule.
    EXPECT_EQ(v["icon_styles"], strings{".ic-folder{background-image:url(\"" + folder + "\")}.ic-text{background-image:url(\"" +
                                        text + "\")}"});
    EXPECT_EQ(v["image_folders"], strings{folder});
    // The two rows whose icon could not be read get no image.
    EXPECT_EQ(v["image_files"], (strings{text, text, text, "", ""}));
    EXPECT_EQ(v["image_dir"], strings{""});
}

// The plain-text escape: one line per entry and no control reaching a
// terminal.
TEST_F(TemplateVariables, PathTextEscapesControls) {
    if (!names_take_any_byte()) GTEST_SKIP() << "names with tabs and line breaks: not on this system";
    make_file(tmp.path() / "src" / "t\tn\nr\r" / "e\x1b[31m\\\x7f\xc2\x9b\xff\xc3\xa9.txt", 1);
    project.subfolders = 1;
    project.subfolders_in_one_file = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    EXPECT_EQ(v["path_text_all"], (strings{"t\\tn\\nr\\r", "t\\tn\\nr\\r/e\\x1b[31m\\\\\\x7f\\u009b\\xff\xc3\xa9.txt", ""}));
    EXPECT_EQ(v["listed_name_text"], strings{"src"});
}

// Bytes that are not UTF-8 reach a JSON string as escapes that a reader
// can turn back into the same bytes; control characters are escaped too.
TEST_F(TemplateVariables, JsonEscapesControlsAndBytesThatAreNotUtf8) {
    if (!names_take_any_byte()) GTEST_SKIP() << "names are UTF-16 on this system: every name is UTF-8";
    make_file(tmp.path() / "src" / "\x01\x7f\xff\xc3\xa9\xe2\x9c\x93", 1);
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["full_name_json_files"], strings{"\\u0001\\u007f\\udcff\xc3\xa9\xe2\x9c\x93"});
}

// With a single page there is nothing above it: depth 0 and no parent, folder listing or trail.
TEST_F(TemplateVariables, SingleListingNamesWhatItLists) {
    make_file(tmp.path() / "src" / "a.txt", 1);
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    EXPECT_EQ(v["listed_name"], strings{"src"});
    EXPECT_EQ(v["listed_path"], strings{fs::path(source()).string()});
    EXPECT_EQ(v["folder_depth"], strings{"0"});
    EXPECT_EQ(v["parent_url"], strings{""});
    EXPECT_EQ(v["folder_listing"], strings{""});
    EXPECT_TRUE(v["trail"].empty());
}

// One listing per folder: each page knows its depth, its way up and the
// folders above it, with links to their listings; a folder links to the
// listing inside it.
TEST_F(TemplateVariables, PerFolderPagesHaveTheirTrail) {
    make_file(tmp.path() / "src" / "a & b" / "c" / "f.txt", 1);
    project.subfolders = 1;
    project.subfolders_in_one_file = 0;
    // The page name has a space, so links to listings show its percent-encoding.
    project.save = "list me.html";
    ASSERT_EQ(build(), build_ok);
    variables top = vars(tmp / "src/list me.html");
    EXPECT_EQ(top["listed_name"], strings{"src"});
    EXPECT_EQ(top["folder_depth"], strings{"0"});
    EXPECT_EQ(top["parent_url"], strings{""});
    // folder_listing is the page name as a link; the single listing gave it empty.
    EXPECT_EQ(top["folder_listing"], strings{"list%20me.html"});
    EXPECT_TRUE(top["trail"].empty());

    variables deep = vars(tmp / "src/a & b/c/list me.html");
    EXPECT_EQ(deep["listed_name"], strings{"c"});
    EXPECT_EQ(deep["listed_path"], strings{(fs::path(source()) / "a & b" / "c").string()});
    EXPECT_EQ(deep["folder_depth"], strings{"2"});
    EXPECT_EQ(deep["parent_url"], strings{"../list%20me.html"});
    // Two folders lie above c, outermost first, each linked one more ../ up.
    EXPECT_EQ(deep["trail"], strings(2, ""));
    EXPECT_EQ(deep["trail_name"], (strings{"src", "a & b"}));
    EXPECT_EQ(deep["trail_name_html"], (strings{"src", "a &amp; b"}));
    EXPECT_EQ(deep["trail_url"], (strings{"../../list%20me.html", "../list%20me.html"}));

    project.url_html_escape = 1;
    ASSERT_EQ(build(), build_ok);
    deep = vars(tmp / "src/a & b/c/list me.html");
    // HTML escaping leaves the space raw in the link.
    EXPECT_EQ(deep["parent_url"], strings{"../list me.html"});
}

TEST_F(TemplateVariables, ArchiveListingNamesTheArchive) {
    // The archive name has two dots, and listed_name keeps the whole file name.
    ASSERT_TRUE(write_zip(tmp / "pack.whl.zip", {{"a.txt", "x"}}));
    project.source = 1;
    project.path = (tmp / "pack.whl.zip").c_str();
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    EXPECT_EQ(v["listed_name"], strings{"pack.whl.zip"});
    EXPECT_EQ(v["listed_name_html"], strings{"pack.whl.zip"});
    EXPECT_EQ(v["folder_depth"], strings{"0"});
}

}  // namespace
}  // namespace brevano::test
