/*
 * Builds one listing from several sources. Each source is read alone, using a copy of the
 * parameters narrowed to it. Its tree is then moved under a new top-level folder named by its
 * unique label, and its place is kept in p.source_places under that label. The merged tree then
 * goes either to the site builder or to a single page, whose per-source links are computed from
 * the page's folder unless a base URL is set. A source that cannot be read ends the build with
 * that source's outcome, while folders skipped during reading only change the final code.
 */
#include <unordered_map>

#include "files/value_text.h"
#include "listing/build_site.h"
#include "listing/link_base.h"
#include "listing/row_lookups.h"
#include "listing/source_tree.h"
#include "platform/library_file_access.h"

namespace brevano {

namespace {

// The newest time in tree, for the folder a source becomes.
std::int64_t newest_in(const kkfile_tree& tree) {
    // Starting at 0 gives an empty tree the time 0 rather than a garbage value.
    std::int64_t newest = 0;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n))
        if (n->time > newest) newest = n->time;
    return newest;
}

// Parts are separated by ", ", so three labels give "a, b, c".
void join(kkval& into, const std::string& part) {
    if (into.length() > 0) into.concat(", ");
    into.concat(part.c_str());
}

}  // namespace

build_result build_merged(listing_parameters& p, const build_watcher& watch, row_lookups& lookups,
                          std::vector<std::string>& skipped, build_outcome& read) {
    const bool site = p.site_folder.length() > 0;
    // Checksum listings, and one page per folder without a site, do not take several sources, so
    // the code is reported in read before anything is read.
    if (p.checksum) return read.code = build_sources_checksum;
    if (!site && p.subfolders == 1 && p.one_file == 0) return read.code = build_sources_per_folder;

    const std::vector<std::string> labels = unique_labels(p.sources);
    kkfile_tree merged;
    std::vector<std::pair<const kkfile_node*, std::string>> tops;
    int failures = 0;
    for (std::size_t k = 0; k < p.sources.size(); ++k) {
        const given_source& given = p.sources[k];
        // The copy keeps every other setting but reads only this source, with all of its folders
        // in one tree, and with no site or link base of its own.
        listing_parameters one = p;
        one.sources.clear();
        one.source_places.clear();
        one.source = given.kind;
        one.path = given.path.c_str();
        one.subfolders = 1;
        one.one_file = 1;
        one.site_folder = "";
        one.link_base = "";
        kkfile_tree tree;
        source_place place;
        build_outcome failed;
        // failures is passed by reference, so it totals the unreadable folders over all sources.
        const build_result code = read_source_tree(one, watch, skipped, tree, place, failed, failures);
        if (watch.cancelled()) return build_cancelled;
        if (code != build_ok) {
            // one source that cannot be read stops the whole listing
            read = std::move(failed);
            read.code = code;
            read.failed_source = given.path;
            read.failed_source_kind = given.kind;
            return code;
        }
        // The top folder is appended before take_top_level moves the source tree's top-level nodes
        // under it.
        kkfile_node* top = merged.make_node(labels[k]);
        top->is_folder = 1;
        top->time = newest_in(tree);
        merged.append_top_level(top);
        merged.take_top_level(tree, top);
        p.source_places[labels[k]] = place;
        tops.emplace_back(top, labels[k]);
        join(p.merged_name, labels[k]);
        join(p.merged_path, native_file_name(text_of(one.path).c_str()));
    }
    // the page names no one folder: no README above its rows
    p.show_readme = 0;
    if (site) {
        const build_result code = build_site(p, merged, watch, lookups, skipped, read);
        // Pages that were built while some folders could not be read give their own code instead
        // of build_ok.
        return code == build_ok && failures > 0 ? build_site_pages_failed : code;
    }

    std::unordered_map<const kkfile_node*, source_links> links;
    if (p.base_url.length() > 0) {
        // the base URL is the address of the merged top: each source below it by its label
        p.link_base = link_base_at_url(p.base_url, {}, p.links);
    } else {
        kkval page_folder(p.page_folder);
        page_folder.replace("/", "\\");
        if (page_folder.length() == 0) {
            page_folder = p.save;
            // Without a page folder, the save path is cut to just after its last backslash, which
            // is the folder the page is saved in.
            page_folder.set_length(page_folder.rfind("\\") + 1);
        }
        for (const auto& top : tops) links[top.first] = links_on_page(p.source_places[top.second], page_folder, p.links);
        // The map is local, so p.source_links_of points into it only while write_single_listing
        // below runs.
        p.source_links_of = &links;
    }
    const build_result code = write_single_listing(merged, p, watch, lookups, skipped);
    return code == build_ok && failures > 0 ? build_folders_unreadable : code;
}

}  // namespace brevano
