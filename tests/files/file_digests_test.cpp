// Digests of files: the published test vectors of each kind (the same on
// every build, whichever library computes them), and the marks of a file
// that vanished or changed after it was listed.

#include <gtest/gtest.h>

#include "files/file_digests.h"
#include "platform/os_calls.h"
#include "tests/support/temp_folder.h"

namespace brevano::test {
namespace {

// Turns every '/' into '\\', giving the path form handed to os::lookup and digest_of_file here.
std::string system_path(const fs::path& p) {
    std::string s = p.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

TEST(FileDigests, KnownVectorsOfEachKind) {
    temp_folder tmp;
    write_text(tmp.path() / "abc", "abc");
    write_text(tmp.path() / "empty", "");
    struct row {
        os::digest_kind kind;
        const char* abc;
        const char* empty;
    };
    // Each row pairs a digest kind with its expected hex for the bytes "abc" and for an empty
    // file.
    const row rows[] = {
        {os::digest_kind::sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {os::digest_kind::sha1, "a9993e364706816aba3e25717850c26c9cd0d89d", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {os::digest_kind::md5, "900150983cd24fb0d6963f7d28e17f72", "d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const row& r : rows) {
        os::entry_info abc, empty;
        // The looked-up size and time are passed on as the listed ones, so the digest sees each
        // file as unchanged.
        ASSERT_TRUE(os::lookup(system_path(tmp.path() / "abc"), abc));
        ASSERT_TRUE(os::lookup(system_path(tmp.path() / "empty"), empty));
        file_digest d = digest_of_file(system_path(tmp.path() / "abc"), r.kind, abc.size, abc.time);
        EXPECT_EQ(d.outcome, digest_outcome::digest);
        EXPECT_EQ(d.hex, r.abc);
        // The empty file must give the kind's digest of no bytes, not an empty or failed result.
        EXPECT_EQ(digest_of_file(system_path(tmp.path() / "empty"), r.kind, empty.size, empty.time).hex, r.empty);
    }
}

TEST(FileDigests, VanishedAndChangedFilesAreMarked) {
    temp_folder tmp;
    write_text(tmp.path() / "a", "abc");
    os::entry_info a;
    ASSERT_TRUE(os::lookup(system_path(tmp.path() / "a"), a));
    // grown since it was listed
    file_digest changed = digest_of_file(system_path(tmp.path() / "a"), os::digest_kind::sha256, a.size - 1, a.time);
    EXPECT_EQ(changed.outcome, digest_outcome::changed);
    EXPECT_EQ(digest_text(changed), "(changed while read)");
    fs::remove(tmp.path() / "a");
    // With the file removed, the same call reports the vanished outcome instead of a digest or a
    // change.
    file_digest gone = digest_of_file(system_path(tmp.path() / "a"), os::digest_kind::sha256, a.size, a.time);
    EXPECT_EQ(gone.outcome, digest_outcome::vanished);
    EXPECT_EQ(digest_text(gone), "(vanished)");
}

}  // namespace
}  // namespace brevano::test
