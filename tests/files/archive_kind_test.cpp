#include "files/archive_kind.h"

#include "core/kkval.h"
#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace brevano {
namespace {

// A name that names no kind leaves the kind to the file's bytes: its first
// ones, or a zip's end record at its end (a program in front of a zip).
TEST(ArchiveKind, ByFirstBytesOrAZipEndRecordAtTheEnd) {
    test::temp_folder dir;
    ASSERT_TRUE(test::write_zip(dir.path("plain.zip"), {{"a.txt", "a"}}));
    const std::string zip = dir.read("plain.zip");
    const std::string stub = "MZ" + std::string(5000, 'p');
    std::string commented = zip;
    commented[commented.size() - 2] = 7;  // a comment of 7 bytes follows the end record
    const std::string no_entries = test::zip_end_records(0, "", false);
    const struct {
        const char* name;
        std::string bytes;
        archive_kind kind;
    } cases[] = {
        {"zip-by-first-bytes", zip, archive_kind::zip},
        {"self-extracting.exe", stub + zip, archive_kind::zip},
        {"self-extracting-commented", stub + commented + "comment", archive_kind::zip},
        {"self-extracting-empty", stub + no_entries, archive_kind::zip},
        {"comment-too-short", stub + commented + "comme", archive_kind::unknown},
        {"signature-alone", stub + "PK\x05\x06" + std::string(18, '\0').substr(0, 10), archive_kind::unknown},
        {"text", "<path>/etc</path><save>x.html</save>", archive_kind::unknown},
        {"empty", "", archive_kind::unknown},
    };
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        EXPECT_EQ(archive_kind_of(kkval(dir.system_path(c.name).c_str())), c.kind) << c.name;
    }
}

}  // namespace
}  // namespace brevano
