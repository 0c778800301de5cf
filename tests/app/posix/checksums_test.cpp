// Digests of a listing checked with coreutils: the sums file that
// --checksum writes beside the listing passes sha256sum -c (sha1sum, md5sum),
// its digests are those the tools compute, names with a line break or a
// backslash included, and a file the listing cannot read is marked while
// the others keep theirs.

#include "tests/app/command_line_fixture.h"
#include "tests/support/archive_writer.h"

#include <sys/stat.h>
#include <unistd.h>

namespace brevano::test {
namespace {

// Each kind of digest, the coreutils tool that computes and checks it, and
// the name of the sums file.
const struct {
    const char* kind;
    const char* tool;
    const char* sums;
} kinds[] = {{"sha256", "/usr/bin/sha256sum", "SHA256SUMS"},
             {"sha1", "/usr/bin/sha1sum", "SHA1SUMS"},
             {"md5", "/usr/bin/md5sum", "MD5SUMS"}};

class Checksums : public CommandLine {
protected:
    void SetUp() override {
        CommandLine::SetUp();
        write_text(tmp.path() / "kkdata" / "digests.txt",
                   "<!--#for var=\"files\"--><!--#echo var=\"path_text_files\"-->=<!--#echo "
                   "var=\"digest_files\"-->;<!--#endfor-->");
        write_text(tmp.path() / "src" / "sub" / "big.bin", std::string(3 << 20, 'x') + "end");
        write_text(tmp.path() / "src" / "line\nbreak.txt", "two\nlines\n");
    }

    // sha256sum's digest of a file of src.
    std::string digest_of(const std::string& name) {
        const program_result r = run_program("/usr/bin/sha256sum", {name}, (tmp.path() / "src").string());
        return r.out.substr(0, r.out.find(' '));
    }
};

TEST_F(Checksums, SumsFilePassesTheToolsCheckAndMatchesItsDigests) {
    for (const auto& k : kinds) {
        program_result r = run({"-r", "--one-file", "--checksum", k.kind, "-s", "digests", "-o", (tmp.path() / "src" / "list.txt").string(), "src"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string sums = read_text(tmp.path() / "src" / k.sums);
        program_result check = run_program(k.tool, {"-c", "--strict", k.sums}, (tmp.path() / "src").string());
        EXPECT_EQ(check.status, 0) << k.kind << "\n" << sums << check.out << check.err;
        EXPECT_NE(check.out.find("sub/big.bin: OK"), std::string::npos);
        EXPECT_NE(check.out.find("\\line\\nbreak.txt: OK"), std::string::npos);
        EXPECT_EQ(sums.find("list.txt"), std::string::npos);  // the listing itself is not listed
        // the tool's own line for a file is the sums file's
        program_result own = run_program(k.tool, {"sub/big.bin"}, (tmp.path() / "src").string());
        EXPECT_NE(sums.find(own.out), std::string::npos) << own.out;
        EXPECT_NE(read_text(tmp.path() / "src" / "list.txt").find("sub/big.bin=" + own.out.substr(0, own.out.find(' '))),
                  std::string::npos);
    }
}

TEST_F(Checksums, UnreadableFileIsMarkedAndTheRestGoesOn) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path locked = tmp.path() / "src" / "locked.txt";
    write_text(locked, "secret");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    program_result r = run({"--checksum", "sha256", "-s", "digests", "-o", "list.txt", "src"});
    chmod(locked.c_str(), 0600);
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.err.find("locked.txt: (unreadable)"), std::string::npos) << r.err;
    const std::string listing = read_text(tmp.path() / "src" / "list.txt");
    EXPECT_NE(listing.find("locked.txt=(unreadable);"), std::string::npos) << listing;
    // the readable file beside it keeps its digest
    EXPECT_NE(listing.find("a b.txt=" + digest_of("a b.txt") + ";"), std::string::npos) << listing;
    const std::string sums = read_text(tmp.path() / "src" / "SHA256SUMS");
    EXPECT_EQ(sums.find("locked.txt"), std::string::npos);
    EXPECT_NE(sums.find("  a b.txt\n"), std::string::npos);
}

// Archives made here, extracted by tar and Python's zipfile: each member's
// digest in the listing is the tool's of the extracted file, and the sums
// file passes the tool's check in the folder where the archive was
// extracted. The JSON styles carry the digest of each file then, and no
// such field without digests.
TEST_F(Checksums, ArchiveMembersHaveTheirExtractedFilesDigests) {
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 / 7);
    const std::vector<member> members = {{"docs/", ""}, {"docs/read me.txt", "hello\n"}, {"empty", ""},
                                         {"docs/deep/big.bin", big}};
    ASSERT_TRUE(write_tar(tmp.path("pack.tar"), members));
    ASSERT_TRUE(write_gzip(tmp.path("pack.tar.gz"), tar_bytes(members)));
    ASSERT_TRUE(write_zip(tmp.path("pack.zip"), members));
    // each kind of archive with one kind of digest, so that every reader and
    // every kind is checked once
    const struct {
        const char* archive;
        std::vector<std::string> extract;  // run in the folder to extract into
        std::size_t kind;                  // in kinds
    } archives[] = {{"pack.tar", {"/usr/bin/tar", "-xf", "../pack.tar"}, 0},
                    {"pack.tar.gz", {"/usr/bin/tar", "-xzf", "../pack.tar.gz"}, 1},
                    {"pack.zip", {"/usr/bin/python3", "-m", "zipfile", "-e", "../pack.zip", "."}, 2}};
    for (const auto& a : archives) {
        const auto& k = kinds[a.kind];
        const fs::path out = tmp.path() / (std::string(a.archive) + "-x");
        fs::create_directories(out);
        const std::vector<std::string> args(a.extract.begin() + 1, a.extract.end());
        ASSERT_EQ(run_program(a.extract[0], args, out.string()).status, 0) << a.archive;
        const std::string listing = (tmp.path() / "list.txt").string();
        program_result r = run({"--checksum", k.kind, "-s", "digests", "-o", listing, a.archive});
        ASSERT_EQ(r.status, 0) << a.archive << r.err;
        // the listing's digests are the tool's of the extracted files
        program_result own = run_program(k.tool, {"docs/read me.txt", "empty", "docs/deep/big.bin"}, out.string());
        std::string expected;
        for (std::size_t at = 0; at < own.out.size();) {
            const std::size_t end = own.out.find('\n', at);
            const std::string line = own.out.substr(at, end - at);
            const std::size_t gap = line.find("  ");
            expected += line.substr(gap + 2) + "=" + line.substr(0, gap) + ";";
            at = end + 1;
        }
        const std::string listed = read_text(listing);
        for (const char* name : {"docs/read me.txt=", "empty=", "docs/deep/big.bin="}) {
            const std::size_t want = expected.find(name), got = listed.find(name);
            ASSERT_NE(got, std::string::npos) << listed;
            EXPECT_EQ(listed.substr(got, listed.find(';', got) - got),
                      expected.substr(want, expected.find(';', want) - want))
                << a.archive << " " << k.kind;
        }
        // the sums file beside the listing checks out where the archive was extracted
        fs::copy_file(tmp.path() / k.sums, out / k.sums, fs::copy_options::overwrite_existing);
        program_result check = run_program(k.tool, {"-c", "--strict", k.sums}, out.string());
        EXPECT_EQ(check.status, 0) << a.archive << " " << k.kind << "\n" << check.out << check.err;
        EXPECT_NE(check.out.find("docs/deep/big.bin: OK"), std::string::npos) << check.out;
    }

    // the JSON styles: a digest for each file with digests asked, none without
    const fs::path elsewhere = tmp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string data = std::string("BREVANO_DATA=") + BREVANO_DIST_DIR + "/kkdata";
    const std::string entries =
        "import json,sys\n"
        "t=open(sys.argv[1]).read()\n"
        "e=json.loads(t)['entries'] if sys.argv[2]=='json' else [json.loads(l) for l in t.splitlines()[1:]]\n"
        "print(';'.join(x['path']+'='+x.get('digest','-')+'/'+x.get('digest_kind','-') for x in e if not x['folder']))\n";
    program_result sum = run_program("/usr/bin/sha256sum", {"empty"}, (tmp.path() / "pack.zip-x").string());
    const std::string empty_digest = sum.out.substr(0, sum.out.find(' '));
    for (const char* style : {"json", "ndjson"}) {
        for (const bool digests : {true, false}) {
            std::vector<std::string> args = {"-s", style, "-o", "../list.json", "../pack.zip"};
            if (digests) args.insert(args.begin(), {"--checksum", "sha256"});
            program_result r = run_program(BREVANO_PROGRAM, args, elsewhere.string(), {data});
            ASSERT_EQ(r.status, 0) << style << r.err;
            program_result parsed =
                run_program("/usr/bin/python3", {"-c", entries, (tmp.path() / "list.json").string(), style},
                            tmp.path().string());
            ASSERT_EQ(parsed.status, 0) << parsed.err;
            EXPECT_NE(parsed.out.find(digests ? "empty=" + empty_digest + "/SHA256" : "empty=-/-"), std::string::npos)
                << style << " " << parsed.out;
            EXPECT_EQ(parsed.out.find(digests ? "=-/" : "/SHA256"), std::string::npos) << style << " " << parsed.out;
        }
    }
}

}  // namespace
}  // namespace brevano::test
