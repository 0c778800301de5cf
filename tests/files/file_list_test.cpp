// The readers of file lists, each form as a table of lists: what lands in
// the tree, and for each bad line its number and what is wrong.

#include "core/kkval.h"
#include "files/file_list.h"
#include "files/list_fields.h"

#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"
#include "tree_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevano {
namespace {

using lines = std::vector<std::string>;

// One row of a table: the text of a list, and either the outline expected when it reads whole, or
// the line and a piece of the reason it fails with.
struct list_case {
    // Leaving line and failure at their defaults (0 and empty) marks a row that must read without
    // error.
    list_case(const char* label, std::string text, lines outline, std::uint64_t line = 0, std::string failure = {})
        : label(label), text(std::move(text)), outline(std::move(outline)), line(line), failure(std::move(failure)) {}
    const char* label;
    std::string text;
    lines outline;       // when read whole
    std::uint64_t line;  // of the failure
    std::string failure;  // a part of its reason; empty: read whole
};

// Writes text to the file "list" in dir and reads it back into tree. Every call overwrites that
// one file, so all rows of a table reuse one path. skip is passed straight through, to let bad
// lines be passed over.
list_read read_text_list(const test::temp_folder& dir, const std::string& text, kkfile_tree& tree,
                         list_form form = list_form::automatic, bool skip = false) {
    dir.write("list", text);
    return read_file_list(kkval(dir.path("list").c_str()), form, skip, tree);
}

// Runs every row against its own fresh tree, so entries of one row never show in the outline of
// the next; form applies to all rows of the table.
void check(const std::vector<list_case>& cases, list_form form = list_form::automatic) {
    test::temp_folder dir;
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.label);
        kkfile_tree tree;
        const list_read read = read_text_list(dir, c.text, tree, form);
        if (c.failure.empty()) {
            // On an unexpected failure the message carries the line and the reason, which tells
            // which row broke and where.
            EXPECT_TRUE(read.ok()) << "line " << read.line << ": " << read.failure;
            EXPECT_EQ(test::outline(tree), c.outline);
        } else {
            // For a failing row only the line and the reason are checked, not what reached the
            // tree before the bad line.
            EXPECT_FALSE(read.ok());
            EXPECT_EQ(read.line, c.line);
            // The reason is matched as a substring, so a row may give only its telling part.
            EXPECT_NE(read.failure.find(c.failure), std::string::npos) << read.failure;
        }
    }
}

// A line of rclone lsjson: a file, or a folder (size -1, as rclone writes it).
std::string rclone(const std::string& path, long long size, const std::string& time = "2024-01-02T03:04:05.5Z") {
    // Path goes in unescaped, so rows that need quotes or backslashes in a name write the JSON
    // escapes themselves. Name is always "x", so only Path can place an entry. A negative size
    // also sets IsDir true: rclone("a", -1) yields a folder entry with Size -1.
    return "{\"Path\":\"" + path + "\",\"Name\":\"x\",\"Size\":" + std::to_string(size) +
           ",\"MimeType\":\"text/plain\",\"ModTime\":\"" + time + "\",\"IsDir\":" + (size < 0 ? "true" : "false") +
           "}";
}

std::string array(const lines& items) {
    std::string text = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) text += items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return text + "]\n";
}

TEST(FileList, RcloneJson) {
    check({
        {"folders before and after their files, with hashes", array({rclone("a/b.txt", 5), rclone("a", -1),
          "{\"Path\":\"c\",\"Size\":0,\"ModTime\":\"2024-01-02T03:04:05+01:00\",\"IsDir\":false,"
          "\"Hashes\":{\"md5\":\"d41d8cd98f00b204e9800998ecf8427e\",\"sha1\":\"x\"},\"Tier\":{\"a\":[1,{\"b\":2}]}}"}),
         {"a/", "a/b.txt 5", "c 0"}},
        {"an empty folder listed", "[\n]\n", {}},
        {"a name with every odd character",
         array({rclone("q\\\"uote\\\\back\\tslash \\u00e9\\n", 1)}), {"q\"uote\\back\tslash \xC3\xA9\n 1"}},
        {"bad JSON", array({rclone("a", 1), "{\"Path\":\"b\",}"}), {}, 3, "bad JSON"},
        {"an item that is no object", array({rclone("a", 1), "[1,2]"}), {}, 3, "no JSON object"},
        {"no Size", array({"{\"Path\":\"a\",\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":false}"}), {}, 2,
         "no \"Size\""},
        {"no Path", array({"{\"Size\":1,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":false}"}), {}, 2,
         "no \"Path\""},
        {"no ModTime", array({"{\"Path\":\"a\",\"Size\":1,\"IsDir\":false}"}), {}, 2, "no \"ModTime\""},
        {"Path of a wrong type", array({"{\"Path\":7,\"Size\":1,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":false}"}),
         {}, 2, "\"Path\" is a number"},
        {"negative size", array({rclone("a", 1), "{\"Path\":\"b\",\"Size\":-2,\"ModTime\":\"2024-01-02T03:04:05Z\","
                                              "\"IsDir\":false}"}), {}, 3, "negative"},
        {"huge size", array({"{\"Path\":\"b\",\"Size\":18446744073709551615,\"ModTime\":\"2024-01-02T03:04:05Z\","
                             "\"IsDir\":false}"}), {}, 2, "too large"},
        {"size with a fraction", array({"{\"Path\":\"b\",\"Size\":1.5,\"ModTime\":\"2024-01-02T03:04:05Z\","
                                        "\"IsDir\":false}"}), {}, 2, "no whole number"},
        {"bad date", array({rclone("a", 1, "2024-02-30T00:00:00Z")}), {}, 2, "no RFC 3339 date"},
        {"date without a zone", array({rclone("a", 1, "2024-01-02T03:04:05")}), {}, 2, "no RFC 3339 date"},
        {"duplicate path", array({rclone("a", 1), rclone("b", 1), rclone("a", 2)}), {}, 4, "listed again (first at line 2)"},
        {"a file and a folder of one path", array({rclone("a", 1), rclone("a/b", 1)}), {}, 3,
         "\"a\" is listed as a file (line 2) and holds entries as a folder (line 3)"},
        {"a file listed after its folder", array({rclone("a", -1), rclone("a", 1)}), {}, 3, "listed as a file"},
        {"path with ..", array({rclone("a/../../etc/passwd", 1)}), {}, 2, "\"..\""},
        {"absolute path", array({rclone("/etc/passwd", 1)}), {}, 2, "absolute"},
        {"empty path", array({rclone("", 1)}), {}, 2, "empty"},
        {"path with NUL", array({rclone("a\\u0000b", 1)}), {}, 2, "NUL"},
        {"cut short", "[\n" + rclone("a", 1) + ",\n" + rclone("b", 1), {}, 3, "bad JSON"},
    });
    check({{"an object where the array is due", rclone("a", 1), {}, 1, "no JSON array"}}, list_form::rclone_json);
}

TEST(FileList, JsonLines) {
    check({
        {"one object a line, blank lines passed over", rclone("d", -1) + "\n\n" + rclone("d/e", 3) + "\r\n",
         {"d/", "d/e 3"}},
        {"a line that is no JSON", rclone("d", 1) + "\n{\"Path\":\n" + rclone("e", 1) + "\n", {}, 2, "bad JSON"},
        {"a line that is no object", rclone("d", 1) + "\n\"text\"\n", {}, 2, "no JSON object"},
        {"a bad size on line 3", rclone("d", 1) + "\n" + rclone("e", 1) + "\n" +
                                     "{\"Path\":\"f\",\"Size\":-1,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":false}",
         {}, 3, "negative"},
    });
}

// Each record is type, size, time and path split by tabs, ended by NUL or by newline. Everything
// after the third tab is the path, so under NUL endings a path may hold a tab or a newline, as
// "sub/a\tb" and "new\nline" do. A folder record with an empty path, the top itself, is passed
// over, whereas a file record with an empty path fails. Times may be fractional or negative, but
// "1e9" is refused, and an "l" record is listed as a file of its size.
TEST(FileList, FindRecords) {
    // A one-character string built by count, since a NUL inside a string literal would end that
    // literal where it is joined to the others.
    const std::string nul(1, '\0');
    check({
        {"ended by NUL: names with a tab and a newline; the top itself passed over",
         "d\t4096\t1700000000.25\t" + nul + "d\t4096\t1700000000.0\tsub" + nul + "f\t12\t1700000001.5\tsub/a\tb" +
             nul + "f\t0\t-1.5\tnew\nline" + nul + "l\t7\t5\tlink" + nul,
         {"sub/", "sub/a\tb 12", "new\nline 0", "link 7"}},
        {"ended by newlines", "f\t3\t100\tx y\nd\t0\t100\tz\n", {"x y 3", "z/"}},
        {"an unknown type", "f\t3\t100\tx\nq\t3\t100\ty\n", {}, 2, "none of find's"},
        {"a negative size", "f\t-3\t100\tx\n", {}, 1, "negative"},
        {"a size too large", "f\t99999999999999999999\t100\tx\n", {}, 1, "too large"},
        {"a bad time", "f\t3\t1e9\tx\n", {}, 1, "no count of seconds"},
        {"too few fields", "f\t3\t100\tx\nf\t3\n", {}, 2, "fewer than 4"},
        {"an empty file path", "f\t3\t100\t\n", {}, 1, "empty"},
        {"path with ..", "f\t3\t100\t../x\n", {}, 1, "\"..\""},
        {"duplicate path", "f\t3\t100\tx\nf\t3\t100\tx\n", {}, 2, "listed again"},
    });
}

TEST(FileList, UnknownFormAndMissingFile) {
    check({{"neither JSON nor find's records", "Path,Size\na,1\n", {}, 1, "none of the known forms"},
           {"nothing", "", {}, 0, "empty"}});
    kkfile_tree tree;
    const list_read read = read_file_list(kkval("/no/such/list"), list_form::automatic, false, tree);
    EXPECT_NE(read.failure.find("cannot be opened"), std::string::npos);
}

TEST(FileList, SkippedBadLinesAreCounted) {
    test::temp_folder dir;
    kkfile_tree tree;
    const list_read read = read_text_list(
        dir,
        array({rclone("a", 1), rclone("/abs", 1),
               "{\"Path\":\"b\",\"Size\":-5,\"ModTime\":\"2024-01-02T03:04:05Z\",\"IsDir\":false}", rclone("c", 2),
               rclone("a", 3)}),
        tree,
        list_form::automatic, true);
    EXPECT_TRUE(read.ok()) << read.failure;
    EXPECT_EQ(read.skipped, 3u);
    EXPECT_EQ(test::outline(tree), (lines{"a 1", "c 2"}));
    // a conflict of a file and a folder is never skipped
    kkfile_tree conflict;
    EXPECT_FALSE(read_text_list(dir, array({rclone("a", 1), rclone("a/b", 1)}), conflict, list_form::automatic, true).ok());
}

// The first two rows name one instant: 03:04:05.9 at +01:00 is 02:04:05 UTC, with the offset taken
// off and the fraction dropped, and a lowercase "t" and "z" are accepted. The refused rows fail
// because 2023 has no 29 February, because a dot needs digits after it, and because a date alone
// lacks the time.
TEST(FileList, DatesAndTimes) {
    struct {
        const char* text;
        bool ok;
        std::int64_t seconds;
    } const dates[] = {
        {"2024-01-02T03:04:05.9+01:00", true, 1704161045},
        {"2024-01-02t02:04:05z", true, 1704161045},
        {"1969-12-31T23:59:59Z", true, -1},
        {"2024-02-29T00:00:00Z", true, 1709164800},
        {"2023-02-29T00:00:00Z", false, 0},
        {"2024-01-02T03:04:05.Z", false, 0},
        {"2024-01-02", false, 0},
    };
    for (const auto& d : dates) {
        std::int64_t s = 0;
        EXPECT_EQ(parse_rfc3339(d.text, s), d.ok) << d.text;
        if (d.ok) {
            EXPECT_EQ(s, d.seconds) << d.text;
        }
    }
    std::int64_t s = 0;
    // -1.5 gives -2, not -1: the fraction is taken toward negative infinity rather than cut off
    // toward zero.
    EXPECT_TRUE(parse_epoch_seconds("-1.5", s));
    EXPECT_EQ(s, -2);
    // the tree keeps the seconds
    test::temp_folder dir;
    kkfile_tree tree;
    ASSERT_TRUE(read_text_list(dir, array({rclone("a", 1, "2024-01-02T03:04:05.9+01:00")}), tree).ok());
    // The .9 of a second is dropped, not rounded up, so the time is 1704161045 and not 1704161046.
    EXPECT_EQ(tree.first()->time, 1704161045);
}

// An S3 Inventory as a store writes it: a manifest in a dated folder, the
// gzipped CSV parts in data/ beside it, the keys URL-encoded.
TEST(FileList, S3Inventory) {
    test::temp_folder dir;
    // The report folder inside the temp folder; the manifest's part keys name data/ under it, with
    // "inventory/" in front.
    const std::string report = "dest/bucket/config/";
    // Writes manifest.json into the dated folder, listing each part as an object in "files",
    // joined by commas. Each call overwrites that manifest, so a later call replaces the parts
    // that get read.
    auto manifest = [&](const std::string& schema, const lines& parts) {
        std::string files;
        for (const std::string& p : parts)
            files += std::string(files.empty() ? "" : ",") + "{\"key\":\"inventory/" + report + "data/" + p +
                     "\",\"size\":1,\"MD5checksum\":\"x\"}";
        dir.write(report + "2024-01-02T00-00Z/manifest.json",
                  "{\n  \"sourceBucket\" : \"bucket\",\n  \"destinationBucket\" : \"arn:aws:s3:::dest\",\n"
                  "  \"version\" : \"2016-11-30\",\n  \"fileFormat\" : \"CSV\",\n  \"fileSchema\" : \"" +
                      schema + "\",\n  \"files\" : [" + files + "]\n}\n");
    };
    dir.folder(report + "data");
    // The column order that every CSV row below follows.
    const std::string schema = "Bucket, Key, VersionId, IsLatest, IsDeleteMarker, Size, LastModifiedDate, ETag";
    // Of these rows only the first and the last reach the tree: old.txt is not the latest version,
    // and gone.txt is a delete marker with no size. In keys "+" decodes to a space and "%2B" to
    // "+", so "read+me%2Btoo.txt" becomes "read me+too.txt". "empty%2F" ends in a slash and
    // becomes the folder empty/.
    ASSERT_TRUE(test::write_gzip(dir.path(report + "data/one.csv.gz"),
                                 "\"bucket\",\"docs/read+me%2Btoo.txt\",\"v1\",\"true\",\"false\",\"12\","
                                 "\"2024-01-02T03:04:05.000Z\",\"e\"\n"
                                 "\"bucket\",\"docs/old.txt\",\"v0\",\"false\",\"false\",\"9\",\"2024-01-01T00:00:00.000Z\",\"e\"\n"
                                 "\"bucket\",\"docs/gone.txt\",\"v2\",\"true\",\"true\",\"\",\"2024-01-01T00:00:00.000Z\",\"\"\n"
                                 "\"bucket\",\"empty%2F\",\"v1\",\"true\",\"false\",\"0\",\"2024-01-03T00:00:00.000Z\",\"e\"\n"));
    // A part left uncompressed is read too; "a%22b%2C%0Ac" decodes to a quote, a comma and a
    // newline inside one name.
    dir.write(report + "data/two.csv", "\"bucket\",\"a%22b%2C%0Ac\",\"v1\",\"true\",\"false\",\"3\",\"2024-01-02T03:04:05.000Z\",\"e\"\n");
    manifest(schema, {"one.csv.gz", "two.csv"});
    const kkval path((dir.path(report + "2024-01-02T00-00Z/manifest.json")).c_str());
    kkfile_tree tree;
    list_read read = read_file_list(path, list_form::automatic, false, tree);
    ASSERT_TRUE(read.ok()) << read.file << " line " << read.line << ": " << read.failure;
    // The manifest is recognised without the form being named.
    EXPECT_EQ(read.form, list_form::s3_inventory);
    EXPECT_EQ(test::outline(tree), (lines{"docs/", "docs/read me+too.txt 12", "empty/", "a\"b,\nc 3"}));

    struct {
        const char* label;
        std::string part;
        std::uint64_t line;
        const char* failure;
    } const bad[] = {
        {"a negative size", "\"b\",\"k\",\"v\",\"true\",\"false\",\"-1\",\"2024-01-02T03:04:05.000Z\",\"e\"\n", 1, "negative"},
        {"a bad date", "\"b\",\"k\",\"v\",\"true\",\"false\",\"1\",\"yesterday\",\"e\"\n", 1, "ISO 8601"},
        {"a bad escape", "\"b\",\"k\",\"v\",\"true\",\"false\",\"1\",\"2024-01-02T03:04:05.000Z\",\"e\"\n"
                         "\"b\",\"k%zz\",\"v\",\"true\",\"false\",\"1\",\"2024-01-02T03:04:05.000Z\",\"e\"\n", 2, "%-escape"},
        {"too few fields", "\"b\",\"k\"\n", 1, "fields"},
        {"a quote left open", "\"b\",\"k\n", 1, "not closed"},
        {"a key that steps up", "\"b\",\"..%2Fx\",\"v\",\"true\",\"false\",\"1\",\"2024-01-02T03:04:05.000Z\",\"e\"\n", 1, "\"..\""},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.label);
        dir.write(report + "data/bad.csv", b.part);
        manifest(schema, {"bad.csv"});
        kkfile_tree t;
        read = read_file_list(path, list_form::automatic, false, t);
        EXPECT_EQ(read.line, b.line);
        EXPECT_NE(read.file.find("bad.csv"), std::string::npos) << read.file;
        EXPECT_NE(read.failure.find(b.failure), std::string::npos) << read.failure;
    }
    // the report's own faults
    manifest(schema, {"missing.csv.gz"});
    kkfile_tree t1;
    // A part that the manifest names but that does not exist stops the read.
    EXPECT_NE(read_file_list(path, list_form::automatic, false, t1).failure.find("found neither"), std::string::npos);
    manifest("Bucket, Size", {"two.csv"});
    kkfile_tree t2;
    // A schema without a Key column is refused.
    EXPECT_NE(read_file_list(path, list_form::automatic, false, t2).failure.find("no Key"), std::string::npos);
    // Twelve bytes that hold a zero, so the length is given outright rather than taken from the
    // literal.
    dir.write(report + "data/damaged.csv.gz", std::string("\x1f\x8b\x08\x00garbage", 12));
    manifest(schema, {"damaged.csv.gz"});
    kkfile_tree t3;
    EXPECT_NE(read_file_list(path, list_form::automatic, false, t3).failure.find("gzip"), std::string::npos);
}

}  // namespace
}  // namespace brevano
