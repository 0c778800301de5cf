// Digests of a listing checked with coreutils: the sums file that
// --checksum writes beside the listing passes sha256sum -c (sha1sum, md5sum),
// its digests are those the tools compute, names with a line break or a
// backslash included, and a file the listing cannot read is marked while
// the others keep theirs.

#include "tests/app/command_line_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace brevano::test {
namespace {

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
    const struct {
        const char* kind;
        const char* tool;
        const char* sums;
    } kinds[] = {{"sha256", "/usr/bin/sha256sum", "SHA256SUMS"},
                 {"sha1", "/usr/bin/sha1sum", "SHA1SUMS"},
                 {"md5", "/usr/bin/md5sum", "MD5SUMS"}};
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

}  // namespace
}  // namespace brevano::test
