// Digests of archive members, taken as the readers read the archive: each
// file member gets the digest its extracted file has (the same bytes written
// as a file and hashed as a folder's files are), a damaged member a mark
// while the others keep theirs.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/kkval.h"
#include "files/member_digests.h"
#include "files/read_tar.h"
#include "files/read_zip.h"
#include "files/stream_decoder.h"
#include "platform/os_calls.h"
#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"

namespace brevano::test {
namespace {

// Member path ("/" between names) to its digest or mark.
std::map<std::string, std::string> digests_by_path(const kkfile_tree& tree, const file_digests& digests) {
    std::map<std::string, std::string> out;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        if (n->is_folder) continue;
        std::string path = n->name.text();
        for (const kkfile_node* a = n->parent(); a; a = a->parent()) path = std::string(a->name.text()) + "/" + path;
        const auto found = digests.find(n);
        out[path] = found == digests.end() ? "(none)" : digest_text(found->second);
    }
    return out;
}

// The digest of bytes written as a file, as the folder walk takes it.
std::string file_digest_of(const temp_folder& tmp, const std::string& bytes, os::digest_kind kind) {
    write_text(tmp.path() / "extracted", bytes);
    os::entry_info info;
    if (!os::lookup(tmp.system_path("extracted"), info)) return "(no file)";
    return digest_text(digest_of_file(tmp.system_path("extracted"), kind, info.size, info.time));
}

enum class kind_of_archive { tar, tar_gz, zip };

source_code read_with_digests(const temp_folder& tmp, kind_of_archive kind, kkfile_tree& tree,
                              member_digests& digests) {
    switch (kind) {
    case kind_of_archive::tar: return read_tar(kkval(tmp.system_path("a.tar").c_str()), tree, &digests).code;
    case kind_of_archive::tar_gz:
        return read_compressed_tar(kkval(tmp.system_path("a.tar.gz").c_str()), tree, make_gzip_decoder(), &digests)
            .code;
    case kind_of_archive::zip: break;
    }
    return read_zip(kkval(tmp.system_path("a.zip").c_str()), tree, &digests).code;
}

std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7919 + i / 251) & 0xff);
    return s;
}

TEST(MemberDigests, EachMemberHasItsExtractedFilesDigest) {
    temp_folder tmp;
    // an empty member, one of a few bytes, one that ends inside a block,
    // one over several reads of the archive
    const std::vector<member> members = {{"d/", ""},
                                         {"d/abc.txt", "abc"},
                                         {"empty", ""},
                                         {"d/e/odd.bin", pattern(1500)},
                                         {"big.bin", pattern(300001)}};
    ASSERT_TRUE(write_tar(tmp.path("a.tar"), members));
    ASSERT_TRUE(write_gzip(tmp.path("a.tar.gz"), tar_bytes(members)));
    ASSERT_TRUE(write_zip(tmp.path("a.zip"), members));
    const struct {
        const char* label;
        kind_of_archive kind;
    } archives[] = {{"tar", kind_of_archive::tar}, {"tar.gz", kind_of_archive::tar_gz}, {"zip", kind_of_archive::zip}};
    for (const os::digest_kind digest : {os::digest_kind::sha256, os::digest_kind::sha1, os::digest_kind::md5}) {
        std::map<std::string, std::string> expected;
        for (const member& m : members)
            if (m.name.back() != '/') expected[m.name] = file_digest_of(tmp, m.data, digest);
        for (const auto& a : archives) {
            kkfile_tree tree;
            member_digests digests(digest);
            ASSERT_EQ(read_with_digests(tmp, a.kind, tree, digests), source_code::read) << a.label;
            EXPECT_EQ(digests_by_path(tree, digests.taken()), expected) << a.label;
        }
    }
}

TEST(MemberDigests, DamagedMemberIsMarkedAndTheOthersKeepTheirs) {
    temp_folder tmp;
    const auto sha256 = os::digest_kind::sha256;
    // a zip whose directory states a check sum that b.txt's data does not have
    ASSERT_TRUE(write_zip(tmp.path("a.zip"), {{"a.txt", "first"}, {"b.txt", "second"}, {"c.txt", "third"}}));
    std::string zip = read_text(tmp.path("a.zip"));
    const std::size_t name_at = zip.rfind("b.txt");
    const std::size_t record = zip.rfind("PK\1\2", name_at);
    ASSERT_NE(record, std::string::npos);
    zip[record + 16] = static_cast<char>(zip[record + 16] ^ 0x5a);
    ASSERT_TRUE(write_bytes(tmp.path("a.zip"), zip));
    kkfile_tree tree;
    member_digests digests(sha256);
    ASSERT_EQ(read_with_digests(tmp, kind_of_archive::zip, tree, digests), source_code::read);
    const std::map<std::string, std::string> expected = {{"a.txt", file_digest_of(tmp, "first", sha256)},
                                                         {"b.txt", "(damaged)"},
                                                         {"c.txt", file_digest_of(tmp, "third", sha256)}};
    EXPECT_EQ(digests_by_path(tree, digests.taken()), expected);

    // a tar cut short inside its last member's data, after a link, which
    // stores no data to take a digest of
    tar_entry link;
    link.name = "link";
    link.type = '2';
    tar_entry cut;
    cut.name = "cut.bin";
    cut.data = pattern(2000);
    const std::string tar = tar_bytes({{"a.txt", "first"}});
    ASSERT_TRUE(write_bytes(tmp.path("a.tar"),
                            tar.substr(0, tar.size() - 2 * tar_block_size) + tar_member_bytes(link) +
                                tar_member_bytes(cut).substr(0, 3 * tar_block_size)));
    kkfile_tree cut_tree;
    member_digests cut_digests(sha256);
    EXPECT_EQ(read_with_digests(tmp, kind_of_archive::tar, cut_tree, cut_digests), source_code::not_tar);
    const std::map<std::string, std::string> cut_expected = {
        {"a.txt", file_digest_of(tmp, "first", sha256)}, {"link", "(no data stored)"}, {"cut.bin", "(damaged)"}};
    EXPECT_EQ(digests_by_path(cut_tree, cut_digests.taken()), cut_expected);
}

}  // namespace
}  // namespace brevano::test
