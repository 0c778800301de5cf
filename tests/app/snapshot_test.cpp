// The snapshot file of a run (--snapshot): one run per source, digests
// taken again only of what changed, and every way the file can be unusable
// leaving it as it was and writing no listing.

#include <sqlite3.h>

#include <functional>

#include "files/snapshot_reader.h"
#include "files/snapshot_schema.h"
#include "tests/app/command_line_fixture.h"
#include "tests/support/file_times.h"

namespace brevano::test {
namespace {

void run_sql(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.u8string().c_str(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

// The paths and digests of the run labelled label, in the file's order.
std::vector<std::string> run_entries(const fs::path& db, const std::string& label) {
    std::vector<std::string> out;
    snapshot_reader reader;
    EXPECT_TRUE(reader.open(db.string())) << reader.reason();
    for (const snapshot_run& r : reader.runs()) {
        if (r.label != label) continue;
        snapshot_entries entries = reader.entries(r);
        for (snapshot_entry e; entries.next(e);)
            out.push_back(e.path + (e.digest.empty() ? "" : " " + e.digest.substr(0, 8)));
        EXPECT_EQ(entries.failure(), snapshot_failure::none);
    }
    return out;
}

// Every row the file holds, each as one text: the entries in key order,
// then each run's count.
std::vector<std::string> all_rows(const fs::path& db) {
    std::vector<std::string> rows;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(db.u8string().c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const char* sql : {"SELECT run, seq, path, kind, size, modified, device, inode, hex(digest) FROM entry"
                            " ORDER BY run, seq",
                            "SELECT id, label, entry_count FROM run ORDER BY id"}) {
        sqlite3_stmt* q = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &q, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        while (sqlite3_step(q) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(q); ++i) {
                const unsigned char* text = sqlite3_column_text(q, i);
                row += std::string(text ? reinterpret_cast<const char*>(text) : "NULL") + "|";
            }
            rows.push_back(row);
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(h);
    return rows;
}

class Snapshot : public CommandLine {
protected:
    void SetUp() override {
        CommandLine::SetUp();
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d/e.txt", "d/f.txt"}) dated(name, name);
    }

    // A file of the tree with text and one date for all.
    void dated(const std::string& name, const std::string& text) {
        write_text(tmp.path() / "tree" / name, text);
        ASSERT_TRUE(set_modification_time(tmp / ("tree/" + name), 1500000000));
    }

    program_result snap(std::vector<std::string> extra, const std::vector<std::string>& environment = {},
                        const std::string& source = "tree") {
        std::vector<std::string> args = {"-s", "list", "-r", "--one-file", "--snapshot", "s.db", "-o", "out.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(source);
        return run_program(BREVANO_PROGRAM, args, tmp.path().string(), environment);
    }
};

TEST_F(Snapshot, DigestsAreReadAgainOnlyForWhatChanged) {
    program_result r = snap({"--checksum", "sha256"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Digests: 5 files read, 0 taken from the snapshot."), std::string::npos) << r.out;

    dated("a.txt", "grown a.txt");                                       // size
    ASSERT_TRUE(set_modification_time(tmp / "tree/d/e.txt", 1000000000));  // date only
    // same size, date and content, but another file (made before the old one goes)
    dated("b.new", "b.txt");
    fs::rename(tmp.path() / "tree" / "b.new", tmp.path() / "tree" / "b.txt");
    dated("new.txt", "new");
    struct {
        std::vector<std::string> extra;
        const char* report;
    } const cases[] = {
        {{"--checksum", "sha256"}, "Digests: 4 files read, 2 taken from the snapshot."},
        // nothing changed since the row before
        {{"--checksum", "sha256"}, "Digests: 0 files read, 6 taken from the snapshot."},
        {{"--checksum", "sha256", "--rehash"}, "Digests: 6 files read, 0 taken from the snapshot."},
        // another kind of digest is never taken from the snapshot
        {{"--checksum", "md5"}, "Digests: 6 files read, 0 taken from the snapshot."},
    };
    for (const auto& c : cases) {
        r = snap(c.extra);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.report), std::string::npos) << c.report << "\n" << r.out;
    }
    // the digests taken from the snapshot are those a full read gives
    ASSERT_EQ(snap({"--checksum", "sha256"}).status, 0);
    r = snap({"--checksum", "sha256"});
    EXPECT_NE(r.out.find("0 files read, 6 taken"), std::string::npos) << r.out;
    const std::vector<std::string> reused = run_entries(tmp / "s.db", "tree");
    ASSERT_EQ(snap({"--checksum", "sha256", "--rehash"}).status, 0);
    EXPECT_EQ(run_entries(tmp / "s.db", "tree"), reused);
    EXPECT_EQ(reused.size(), 7u);
}

// A file written again in the second its digest was taken keeps its size
// and date: a file dated at or after the run that took its digest is read
// again, whatever the snapshot says.
TEST_F(Snapshot, FileDatedAtOrAfterThePreviousRunIsReadAgain) {
    ASSERT_TRUE(set_modification_time(tmp / "tree/c.txt", 4000000000LL));
    ASSERT_EQ(snap({"--checksum", "sha256"}).status, 0);
    const program_result r = snap({"--checksum", "sha256"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Digests: 1 file read, 4 taken from the snapshot."), std::string::npos) << r.out;
}

// A run over the earlier run of its source writes only the entries that
// differ at their place: the file then holds what a new file would.
TEST_F(Snapshot, RunOverAnEarlierOneHoldsWhatANewFileWould) {
    const fs::path tree = tmp.path() / "tree";
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        // rows after it move along; one row written over in place
        {"added in the middle, one grown", [&] {
             dated("b0.txt", "between b and c");
             dated("c.txt", "c, grown");
         }},
        // the run then holds more rows than it had
        {"a folder became a file, many added at the end", [&] {
             fs::remove_all(tree / "d");
             dated("d", "a file now");
             for (int i = 0; i < 40; ++i) dated("z/" + std::to_string(i), "z");
         }},
        // and fewer: the rows beyond its end go
        {"removed at the start, many at the end", [&] {
             fs::remove(tree / "a.txt");
             fs::remove_all(tree / "z");
         }},
    };
    ASSERT_EQ(snap({"--checksum", "sha256"}).status, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        ASSERT_EQ(snap({"--checksum", "sha256"}).status, 0);
        const std::vector<std::string> updated = all_rows(tmp / "s.db");
        fs::remove(tmp / "s.db");
        ASSERT_EQ(snap({"--checksum", "sha256"}).status, 0);
        EXPECT_EQ(updated, all_rows(tmp / "s.db"));
    }
}

TEST_F(Snapshot, EachSourceKeepsItsOwnRunInOrder) {
    for (const char* name : {"x/y", "x-y", "x.z"}) write_text(tmp.path() / "other" / name, "1");
    ASSERT_EQ(snap({}).status, 0);
    ASSERT_EQ(snap({}, {}, "other").status, 0);
    fs::remove(tmp.path() / "tree" / "c.txt");
    ASSERT_EQ(snap({}).status, 0);
    snapshot_reader reader;
    ASSERT_TRUE(reader.open((tmp / "s.db")));
    ASSERT_EQ(reader.runs().size(), 2u);
    EXPECT_EQ(reader.runs()[0].label, "other");
    EXPECT_EQ(reader.runs()[1].entry_count, 5u);
    // "/" before every other byte: a folder's entries follow it at once
    EXPECT_EQ(run_entries(tmp / "s.db", "other"), (std::vector<std::string>{"x", "x/y", "x-y", "x.z"}));
    EXPECT_EQ(run_entries(tmp / "s.db", "tree"),
              (std::vector<std::string>{"a.txt", "b.txt", "d", "d/e.txt", "d/f.txt"}));
    EXPECT_NE(reader.runs()[1].settings.find("<snapshot_file>s.db</snapshot_file>"), std::string::npos);
}

TEST_F(Snapshot, SnapshotFileIsListedAsItsSources) {
    write_text(tmp.path() / "other" / "z.txt", "z");
    ASSERT_EQ(snap({}).status, 0);
    const program_result live = run({"-q", "-s", "list", "-r", "--one-file", "-o", "-", "tree"});
    // one run: its entries at the top, as the listing of its source
    const program_result kept = run({"-q", "-s", "list", "-o", "-", "s.db"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, live.out);
    // several: each under a folder named by its label
    ASSERT_EQ(snap({}, {}, "other").status, 0);
    const program_result both = run({"-q", "-s", "list", "-o", "-", "s.db"});
    EXPECT_EQ(both.out, "z.txt;" + live.out);
    // a file that is no snapshot is not taken for one
    write_text(tmp.path() / "plain.db", "SQLite format 3");
    EXPECT_EQ(run({"-q", "-s", "list", "-o", "-", "plain.db"}).status, 2);
}

TEST_F(Snapshot, KilledRunLeavesThePreviousSnapshotWhole) {
    ASSERT_EQ(snap({"--checksum", "sha256"}).status, 0);
    const std::vector<std::string> before = run_entries(tmp / "s.db", "tree");
    const std::string listing = read_text(tmp.path() / "out.txt");
    for (int i = 0; i < 200; ++i) write_text(tmp.path() / "tree" / "more" / ("m" + std::to_string(i)), "m");
    // the writer ends the program abruptly after 150 entries, its pages
    // already in the file
    const program_result r = snap({"--checksum", "sha256"}, {"BREVANO_SNAPSHOT_EXIT_AFTER=150"});
    EXPECT_EQ(r.status, 99);
    EXPECT_EQ(run_entries(tmp / "s.db", "tree"), before);
    EXPECT_EQ(read_text(tmp.path() / "out.txt"), listing);
    // and the next run goes on from it
    const program_result next = snap({"--checksum", "sha256"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.out.find("200 files read, 5 taken"), std::string::npos) << next.out;
}

// A snapshot file listed as a source shows the digests its run took, as
// the listing of the source with them does; a kind it does not hold is
// marked on every file, as no data is there to take it from.
TEST_F(Snapshot, SnapshotFileShowsTheDigestsItHolds) {
    write_text(tmp.path() / "kkdata" / "sums.txt",
               "<!--#echo var=\"digest_kind\"-->:<!--#for var=\"files\"--><!--#echo var=\"name_files\"-->"
               "<!--#echo var=\"ext_files\"--> <!--#echo var=\"digest_files\"-->;<!--#endfor-->");
    ASSERT_EQ(snap({"--checksum", "sha256"}).status, 0);
    const program_result live = run({"-q", "-s", "sums", "-r", "--one-file", "--checksum", "sha256", "-o", "-", "tree"});
    fs::remove(tmp.path() / "SHA256SUMS");
    ASSERT_NE(live.out.find("a.txt 18b7cb099a9ea3f50ba899b5ba81e0d377a5f3b16f8f6eeb8b3e58cd4692b993;"), std::string::npos) << live.out;
    const program_result kept = run({"-q", "-s", "sums", "-o", "-", "s.db"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, live.out);
    // shown, not asked for: no sums file is written
    EXPECT_FALSE(fs::exists(tmp.path() / "SHA256SUMS"));
    const program_result other = run({"-q", "-s", "sums", "--checksum", "md5", "-o", "-", "s.db"});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_NE(other.out.find("a.txt (no data stored);"), std::string::npos) << other.out;
    // a run without digests shows none
    ASSERT_EQ(snap({}).status, 0);
    EXPECT_EQ(run({"-q", "-s", "sums", "-o", "-", "s.db"}).out, ":e.txt ;f.txt ;a.txt ;b.txt ;c.txt ;");
}

TEST_F(Snapshot, UnusableFileIsLeftAsItWasAndNothingIsListed) {
    const fs::path db = tmp / "s.db";
    struct {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> environment;
        const char* message;
    } const cases[] = {
        {"text file", [&] { write_text(db, "just some text, long enough to be taken for a header of a file" +
                                                std::string(100, 'x')); },
         {}, "will not use snapshot file 's.db': file is not a database"},
        {"another program's database", [&] { run_sql(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1);"); }, {},
         "will not use snapshot file 's.db': not a snapshot file"},
        {"later version", [&] {
             ASSERT_EQ(snap({}).status, 0);
             run_sql(db, "PRAGMA user_version = " + std::to_string(snapshot_schema_version + 1));
         },
         {}, "cannot read snapshot file 's.db': written by a later version of this program (snapshot version 2"},
        {"damaged", [&] {
             ASSERT_EQ(snap({}).status, 0);
             std::string bytes = read_text(db);
             ASSERT_GT(bytes.size(), 4096u);
             std::fill(bytes.begin() + 4096, bytes.end(), '\xA5');
             write_text(db, bytes);
         },
         {}, "cannot read snapshot file 's.db': database disk image is malformed"},
        {"full disk", [&] { ASSERT_EQ(snap({}).status, 0); }, {"BREVANO_SNAPSHOT_PAGE_LIMIT=3"},
         "cannot write snapshot file 's.db': database or disk is full; the file holds what it held before"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        fs::remove(db);
        fs::remove(tmp.path() / "out.txt");
        c.make();
        fs::remove(tmp.path() / "out.txt");
        // more entries than the file had, so that the run needs more room
        for (int i = 0; i < 300; ++i)
            write_text(tmp.path() / "tree" / ("g" + std::to_string(round)) / ("n" + std::to_string(i)), "n");
        const std::string bytes = read_text(db);
        const program_result r = snap({}, c.environment);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(read_text(db) == bytes);
        EXPECT_FALSE(fs::exists(tmp.path() / "out.txt"));
    }
}

TEST_F(Snapshot, FileHeldByAnotherRunIsReportedLocked) {
    ASSERT_EQ(snap({}).status, 0);
    fs::remove(tmp.path() / "out.txt");
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open((tmp / "s.db").c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const program_result r = snap({});
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write snapshot file 's.db': database is locked"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(tmp.path() / "out.txt"));
}

}  // namespace
}  // namespace brevano::test
