#pragma once

// A folder's README above its rows, staged case by case below src/: what
// the page must show of it and what must never reach it.

#include <functional>

#include "listing/folder_readme.h"
#include "tests/listing/listing_test_base.h"

namespace brevano::test {

struct staged_readme {
    const char* folder;
    std::function<void(const fs::path&)> make;
    std::vector<std::string> present, absent;
};

class FolderReadme : public listing_test {
protected:
    std::string html(const std::string& folder) const {
        return std::string(folder_readme_html(folder, source()).text());
    }

    void check(const std::vector<staged_readme>& cases) {
        for (const staged_readme& c : cases) {
            SCOPED_TRACE(c.folder);
            const fs::path folder = tmp.path() / "src" / c.folder;
            fs::create_directories(folder);
            c.make(folder);
            const std::string out = html(folder.string());
            for (const std::string& s : c.present)
                EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out.substr(0, 400);
            for (const std::string& s : c.absent) EXPECT_EQ(out.find(s), std::string::npos) << s;
            EXPECT_LT(out.size(), 300u * 1024u);
        }
    }
};

}  // namespace brevano::test
