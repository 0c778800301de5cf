// Listings of changes end to end: two sides (live folders, snapshot files
// made with the store's own layout), the bundled JSON changes style read
// back line by line, and the failures of a side that cannot be read.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "files/snapshot_entry.h"
#include "files/snapshot_schema.h"
#include "listing/build_listing.h"
#include "listing/reference_tables.h"
#include "platform/folder_access.h"
#include "settings/listing_settings.h"
#include "tests/support/file_times.h"
#include "tests/support/temp_folder.h"

namespace brevano {
namespace {

using test::fs::path;

// One run of a snapshot. The label is what pairs runs between the old and new sides, and the entry
// paths appear in the output prefixed by it.
struct snapshot_run_fixture {
    std::string label;
    std::string digest_kind;
    std::vector<snapshot_entry> entries;  // in the shared order
};

// A snapshot file in the store's layout, written with SQLite directly: the
// comparison reads it through the store's reader.
void write_snapshot(const std::string& file, const std::vector<snapshot_run_fixture>& runs,
                    int version = snapshot_schema_version) {
    // Creates the schema, then stamps application_id and user_version so the reader can recognise
    // the file and its version. Runs get ids from 1, and each run's entries get sequence numbers
    // from 1.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // version defaults to the current schema. A higher value makes the file that the test expects
    // to be reported as build_changes_newer_snapshot.
    std::string sql = std::string(snapshot_schema_sql) + "PRAGMA application_id = " +
                      std::to_string(snapshot_application_id) + "; PRAGMA user_version = " + std::to_string(version) +
                      ";";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    int id = 0;
    for (const snapshot_run_fixture& run : runs) {
        ++id;
        sqlite3_stmt* s = nullptr;
        // Only id, label, digest kind and entry count vary between runs; the other columns are
        // fixed.
        sqlite3_prepare_v2(db, "INSERT INTO run VALUES (?1, ?2, '/src', 0, '', '2.1', ?3, ?4)", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, id);
        sqlite3_bind_text(s, 2, run.label.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, run.digest_kind.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 4, static_cast<sqlite3_int64>(run.entries.size()));
        ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        int seq = 0;
        for (const snapshot_entry& e : run.entries) {
            sqlite3_prepare_v2(db, "INSERT INTO entry VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", -1, &s, nullptr);
            sqlite3_bind_int(s, 1, id);
            sqlite3_bind_int(s, 2, ++seq);
            sqlite3_bind_text(s, 3, e.path.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 4, static_cast<int>(e.kind));
            sqlite3_bind_int64(s, 5, static_cast<sqlite3_int64>(e.size));
            sqlite3_bind_int64(s, 6, e.modified);
            sqlite3_bind_int64(s, 7, static_cast<sqlite3_int64>(e.device));
            sqlite3_bind_int64(s, 8, static_cast<sqlite3_int64>(e.inode));
            // The ninth column is left NULL in every entry written here.
            sqlite3_bind_null(s, 9);
            ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
            sqlite3_finalize(s);
        }
    }
    sqlite3_close(db);
}

snapshot_entry entry(std::string path, entry_kind kind, std::uint64_t size, std::int64_t modified,
                     std::uint64_t inode = 0) {
    snapshot_entry e;
    e.path = std::move(path);
    e.kind = kind;
    e.size = size;
    e.modified = modified;
    // An entry given an inode also gets device 1, so equal inodes on both sides match as one
    // identity. Without an inode, both fields stay 0.
    e.device = inode ? 1 : 0;
    e.inode = inode;
    return e;
}

class ChangesListing : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies the bundled changes styles into the test's own data folder, so builds use the
        // real templates.
        for (const char* style : {"changes.txt", "changes_json.txt"})
            test::fs::copy_file(path(BREVANO_SOURCE_DIR) / "dist" / "kkdata" / style, tmp.path() / "kkdata" / style);
        project.format = "changes_json.txt";
        project.save = (tmp / "out.json").c_str();
        project.is_gmt_date = 1;
    }

    // The old side goes into changes_from and the new side into path. Tables are reloaded on every
    // build, so a test may switch format between builds.
    build_outcome build(const std::string& old_side, const std::string& new_side) {
        project.changes_from = old_side.c_str();
        project.path = new_side.c_str();
        const kkval data((tmp / "kkdata").c_str());
        formatter.load_tables(data);
        listing_filters filters(project);
        return build_listing(listing_parameters_of(project, formatter, data, filters.filters()));
    }

    // Each change of the JSON output as "change path" (with " from OLD" for
    // a rename and what changed in brackets).
    std::vector<std::string> changes() const {
        const std::string text = test::read_text(tmp.path() / "out.json");
        // Matches the start of a change record: its path, its change kind and the list of what
        // changed, which may be empty.
        static const std::regex head(R"re(^\{"path": "([^"]*)", "change": "(\w+)", "changed": \[([^\]]*)\])re");
        static const std::regex old(R"re("old": \{"path": "([^"]*)")re");
        std::vector<std::string> found;
        // one record a chunk: each starts a line with "{"
        for (std::size_t at = text.find("\n{"); at != std::string::npos;) {
            const std::size_t end = text.find("\n{", at + 1);
            const std::string record = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            at = end;
            std::smatch m, o;
            // A chunk that does not open like a change record adds nothing.
            if (!std::regex_search(record, m, head)) continue;
            std::string one = m[2].str() + " " + m[1].str();
            // The old path is added only for renames, giving for example "renamed renamed.txt from
            // moved.txt [\"date\"]".
            if (m[2] == "renamed" && std::regex_search(record, o, old)) one += " from " + o[1].str();
            if (m[3].length()) one += " [" + m[3].str() + "]";
            found.push_back(one);
        }
        return found;
    }

    test::temp_folder tmp;
    listing_settings project;
    reference_tables formatter;

    // The constructor runs before SetUp, so the data folder exists when SetUp copies the styles
    // into it.
    ChangesListing() { test::fs::create_directories(tmp.path() / "kkdata"); }
};

TEST_F(ChangesListing, TwoLiveFoldersWithDigests) {
    // Fixed modification times make date changes predictable. Here 1000 to 2000 marks b.txt, and
    // 1500 marks the renamed file.
    const auto file = [this](const std::string& name, const std::string& content, long long t) {
        tmp.write(name, content);
        ASSERT_TRUE(test::set_modification_time(tmp / name, t));
    };
    file("old/a.txt", "gone", 1000);
    file("old/b.txt", "grow", 1000);
    file("old/keep.txt", "same", 1000);
    file("old/moved.txt", "moved content", 1000);
    // became is a file on the old side and a folder on the new. Expected: a kind change plus the
    // inner file added.
    file("old/became", "a file first", 1000);
    file("old/dir/x.txt", "x", 1000);
    // Same size and same date, different content: only the digest can show this change.
    file("old/same size.txt", "1234", 1000);
    file("new/b.txt", "grown longer", 2000);
    file("new/keep.txt", "same", 1000);
    file("new/renamed.txt", "moved content", 1500);
    file("new/became/inner.txt", "now a folder", 1000);
    file("new/c.txt", "new", 1000);
    file("new/same size.txt", "4321", 1000);
    project.checksum = "sha256";
    ASSERT_EQ(build(tmp / "old", tmp / "new").code, build_ok);
    EXPECT_EQ(changes(), (std::vector<std::string>{
                             "removed a.txt", "changed b.txt [\"size\", \"date\", \"digest\"]", "changed became [\"kind\"]",
                             "added became/inner.txt", "added c.txt", "removed dir", "removed dir/x.txt",
                             "renamed renamed.txt from moved.txt [\"date\"]", "changed same size.txt [\"digest\"]"}));
    const std::string text = test::read_text(tmp.path() / "out.json");
    // The totals add up as follows. Added 2 is became/inner.txt and c.txt; removed 3 is a.txt, dir
    // and dir/x.txt. bytes_added 23 is 12 + 3 for the added files plus the 8 by which b.txt grew
    // from 4 to 12. bytes_removed 17 is 4 + 1 for the removed files plus the 12 of the file that
    // became a folder.
    EXPECT_NE(text.find("\"totals\": {\"added\": 2, \"removed\": 3, \"changed\": 3, \"renamed\": 1, "
                        "\"bytes_added\": 23, \"bytes_removed\": 17}"),
              std::string::npos)
        << text;
}

// A file whose digest cannot be taken is no reason to refuse the
// comparison: it is compared without, and the outcome says so.
TEST_F(ChangesListing, AFileWithoutItsDigestIsComparedWithout) {
    tmp.write("old/a.txt", "same");
    tmp.write("new/a.txt", "same");
    std::error_code error;
    // A link to a missing target has no content to digest. It still shows as added, but the
    // outcome code records that digests were missing.
    test::fs::create_symlink(tmp.path() / "nowhere", tmp.path() / "new" / "dangling", error);
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    project.checksum = "sha256";
    EXPECT_EQ(build(tmp / "old", tmp / "new").code, build_changes_without_digests);
    EXPECT_EQ(changes(), std::vector<std::string>{"added dangling"});
}

TEST_F(ChangesListing, SnapshotsMatchedByLabelAndRenamedByIdentity) {
    const std::string old_file = tmp / "old.db", new_file = tmp / "new.db";
    // Inode 77 on both sides pairs report.pdf with final report.pdf as a rename without any
    // digest. The runs gone and fresh exist on one side only, so their entries are removed and
    // added.
    write_snapshot(old_file, {{"disk1", "", {entry("docs", entry_kind::folder, 0, 5),
                                             entry("docs/report.pdf", entry_kind::file, 100, 5, 77)}},
                              {"gone", "", {entry("x", entry_kind::file, 4, 5)}}});
    write_snapshot(new_file, {{"disk1", "", {entry("docs", entry_kind::folder, 0, 9),
                                             entry("docs/final report.pdf", entry_kind::file, 100, 5, 77)}},
                              {"fresh", "", {entry("y", entry_kind::file, 6, 5)}}});
    ASSERT_EQ(build(old_file, new_file).code, build_ok);
    EXPECT_EQ(changes(), (std::vector<std::string>{"renamed disk1/docs/final report.pdf from disk1/docs/report.pdf",
                                                   "added fresh/y", "removed gone/x"}));
    // the page in the changes style says the same, with its counts
    project.format = "changes.txt";
    ASSERT_EQ(build(old_file, new_file).code, build_ok);
    const std::string page = test::read_text(tmp.path() / "out.json");
    // The HTML changes style must give the same counts: 1 added, 1 removed, 0 changed, 1 renamed.
    EXPECT_NE(page.find("<b>1</b>added</li><li class=\"removed\"><b>1</b>removed</li><li class=\"changed\"><b>0</b>"
                        "changed</li><li class=\"renamed\"><b>1</b>renamed"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("from disk1/docs/report.pdf"), std::string::npos);
}

// A live folder's entries carry their identities: a file renamed since a
// snapshot of its folder is shown renamed though neither side took digests.
TEST_F(ChangesListing, RenameAgainstALiveFolderIsFoundByIdentity) {
    tmp.write("tree/docs/report.pdf", "report");
    tmp.write("tree/keep.txt", "keep");
    project.snapshot_file = (tmp / "s.db").c_str();
    project.subfolders = "1";
    project.subfolders_in_one_file = "1";
    project.save = (tmp / "listing.json").c_str();
    // The first build has no old side: it lists the tree and keeps a snapshot of it in s.db.
    ASSERT_EQ(build("", tmp / "tree").code, build_ok);
    project.snapshot_file = "";
    project.save = (tmp / "out.json").c_str();
    test::fs::rename(tmp.path() / "tree" / "docs" / "report.pdf", tmp.path() / "tree" / "docs" / "final.pdf");
    // a copy is another file: added, though its content is the same
    tmp.write("tree/keep copy.txt", "keep");
    ASSERT_EQ(build(tmp / "s.db", tmp / "tree").code, build_ok);
    // where a folder read gives no identities (Windows), a live side has
    // none, as asking each entry would cost a call per entry: digests find
    // renames there
    std::vector<os::entry_info> read;
    const os::folder_handle folder = os::open_folder(tmp / "tree");
    ASSERT_TRUE(os::read_folder(folder, read));
    os::close_folder(folder);
    // Whether the platform's folder read gives file numbers decides which of the two expected
    // outcomes is right.
    const bool identified = !read.empty() && read.front().file_number != 0;
    const std::vector<std::string> expected =
        identified ? std::vector<std::string>{"renamed docs/final.pdf from docs/report.pdf", "added keep copy.txt"}
                   : std::vector<std::string>{"added docs/final.pdf", "removed docs/report.pdf", "added keep copy.txt"};
    EXPECT_EQ(changes(), expected);
}

TEST_F(ChangesListing, ASideThatCannotBeReadWritesNothing) {
    tmp.folder("new");
    tmp.write("notes.txt", "no snapshot, no archive");
    // Starts with the SQLite header text but is otherwise filler, so it is not a usable database.
    tmp.write("other.db", std::string("SQLite format 3\0", 16) + std::string(200, 'x'));
    // a snapshot's header with everything after it overwritten
    write_snapshot(tmp / "ours.db", {{"a", "", {entry("f", entry_kind::file, 1, 1)}}});
    std::string damaged = tmp.read("ours.db");
    // Keeps the first 100 bytes, the SQLite file header, and overwrites everything after them with
    // one repeated byte.
    damaged.replace(100, damaged.size() - 100, std::string(damaged.size() - 100, '\x5a'));
    tmp.write("damaged.db", damaged);
    // An empty snapshot stamped one version above the current schema.
    write_snapshot(tmp / "later.db", {}, snapshot_schema_version + 1);
    const struct {
        const char* old_side;
        build_result code;
        const char* reason;
    } cases[] = {
        {"missing.db", build_changes_unreadable, ""},
        {"notes.txt", build_changes_unreadable, "it is no snapshot file, folder or archive"},
        {"other.db", build_changes_unreadable, "it is no snapshot file, folder or archive"},
        {"damaged.db", build_changes_unreadable, "damaged"},
        {"later.db", build_changes_newer_snapshot, "a later version of the program wrote it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old_side);
        const build_outcome o = build(tmp / c.old_side, tmp / "new");
        EXPECT_EQ(o.code, c.code);
        EXPECT_NE(o.system_error.find(c.reason), std::string::npos) << o.system_error;
        EXPECT_NE(o.path.find(c.old_side), std::string::npos) << o.path;
        // No failing side may leave an output file. The remove then keeps one case's file from
        // affecting the next.
        EXPECT_FALSE(test::fs::exists(tmp.path() / "out.json"));
        test::fs::remove(tmp.path() / "out.json");
    }
}

// A comparison keeps no snapshot: asked for one, it refuses rather than end
// as if it had kept it.
TEST_F(ChangesListing, ASnapshotAskedWithAComparisonIsRefused) {
    tmp.folder("old");
    tmp.folder("new");
    project.snapshot_file = (tmp / "kept.db").c_str();
    const build_outcome o = build(tmp / "old", tmp / "new");
    // The refusal comes before anything is written: neither the snapshot nor the listing exists
    // afterwards.
    EXPECT_EQ(o.code, build_snapshot_unopenable);
    EXPECT_NE(o.path.find("kept.db"), std::string::npos) << o.path;
    EXPECT_FALSE(test::fs::exists(tmp.path() / "kept.db"));
    EXPECT_FALSE(test::fs::exists(tmp.path() / "out.json"));
}

}  // namespace
}  // namespace brevano
