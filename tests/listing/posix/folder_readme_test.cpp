// A folder's README that is a symbolic link: one that leads out of the
// source is not followed, one inside is. Links need POSIX to stage.

#include <unistd.h>

#include "tests/listing/folder_readme_fixture.h"

namespace brevano::test {
namespace {

TEST_F(FolderReadme, LinksOutOfTheSourceAreNotFollowed) {
    const fs::path src = tmp.path() / "src";
    check({
        {"link out",
         [](const fs::path& d) { ASSERT_EQ(0, symlink("/etc/passwd", (d / "README").c_str())); },
         {"is a link that leads out of the listed folder"}, {"root:"}},
        {"link in",
         [&src](const fs::path& d) {
             write_text(src / "shared.txt", "shared words\n");
             ASSERT_EQ(0, symlink((src / "shared.txt").c_str(), (d / "README.txt").c_str()));
         },
         {"shared words"}, {}},
    });
}

}  // namespace
}  // namespace brevano::test
