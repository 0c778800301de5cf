#pragma once

// A per-folder build of src/ (a.txt, sub/b.txt) under the name index.html,
// with a watch on the last steps of writing each listing.

#include <functional>

#include "listing/build_progress.h"
#include "tests/listing/listing_test_base.h"

namespace brevano::test {

using commit_step = build_watcher::commit_step;

class guarded_output_test : public listing_test {
protected:
    void SetUp() override {
        listing_test::SetUp();
        write_text(tmp.path() / "src" / "a.txt", "a");
        write_text(tmp.path() / "src" / "sub" / "b.txt", "b");
        project.subfolders = 1;
        project.subfolders_in_one_file = 0;
        project.save = "index.html";
    }

    // One build; watch sees its commit steps, skipped gets its reports.
    int build_with(const std::function<void(commit_step)>& watch, std::vector<std::string>* skipped = nullptr,
                   build_progress* progress = nullptr) {
        formatter.load_tables(kkval(data_folder().c_str()));
        listing_filters filters(project);
        listing_parameters p =
            listing_parameters_of(project, formatter, kkval(data_folder().c_str()), filters.filters());
        build_watcher watcher;
        watcher.commit_step_taken = watch;
        if (skipped) watcher.folder_skipped = kept_in(*skipped);
        watcher.progress = progress;
        p.output_recorded = recorded;
        p.force = force;
        return build_listing(std::move(p), watcher).code;
    }

    // The names in the tree that look like a run's temporary files.
    strings temporary_files() const {
        strings found;
        for (auto it = fs::recursive_directory_iterator(tmp.path()); it != fs::recursive_directory_iterator(); ++it)
            if (it->path().filename().string().back() == '~') found.push_back(it->path().filename().string());
        return found;
    }

    bool recorded = false;
    bool force = false;
};

}  // namespace brevano::test
