#include "listing/build_site.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "files/folder_scan.h"
#include "files/node_copy.h"
#include "files/process_folders.h"
#include "files/value_text.h"
#include "listing/build_progress.h"
#include "listing/folder_totals.h"
#include "listing/link_base.h"
#include "listing/read_remote.h"
#include "listing/row_lookups.h"
#include "listing/site_leftovers.h"
#include "listing/site_page_names.h"
#include "listing/site_record.h"
#include "listing/write_listing.h"
#include "platform/access_failure.h"
#include "platform/library_file_access.h"
#include "platform/os_calls.h"

#if __has_include("listing/site_search_index.h")
#include "listing/site_search_index.h"
#define BREVANO_SITE_SEARCH 1
#endif

namespace brevano {

namespace {

bool walked_into(const kkfile_node& n) { return n.is_folder && !n.is_folder_link(); }

// A page's "/"-separated path inside the site in the system's form.
std::string backslashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Where the walk reads its folders from: a folder on disk, or an archive's
// tree in memory. Each answers one level at a time, the folder's entries
// without what lies below them.
class level_source {
public:
    virtual ~level_source() = default;
    // The entries of the folder the source is in; false when it cannot be
    // read (the reason then in why_unread).
    virtual bool read(kkfile_tree& level) = 0;
    // Into the subfolder n of the level last read in the folder it is in.
    virtual bool enter(const kkfile_node& n) = 0;
    // Back to the folder entered from; false when it is gone.
    virtual bool leave() = 0;
    virtual std::string why_unread() const = 0;
};

class disk_source : public level_source {
public:
    disk_source(os::folder_walk& walk, const tree_filter& filter, build_progress* progress)
        : walk_(walk), filter_(filter), progress_(progress) {}

    bool read(kkfile_tree& level) override {
        if (!scan_open_folder(walk_.current(), level)) return false;
        if (progress_) {
            for (const kkfile_node* n = level.first(); n; n = n->next()) ++progress_->entries_read;
            ++progress_->folders_done;
        }
        prune(level, filter_);
        return true;
    }
    bool enter(const kkfile_node& n) override { return walk_.enter(std::string(n.name.view())); }
    bool leave() override { return walk_.leave(); }
    std::string why_unread() const override { return os::last_folder_failure(); }

private:
    os::folder_walk& walk_;
    const tree_filter& filter_;
    build_progress* progress_;
};

// An archive's tree, already read and filtered: a level is a copy of a
// folder node's children, each remembering the node it copies.
class tree_source : public level_source {
public:
    explicit tree_source(const kkfile_tree& tree) : tree_(tree) { path_.push_back(nullptr); }

    bool read(kkfile_tree& level) override {
        const kkfile_node* folder = path_.back();
        auto& copies = copies_[path_.size() - 1];
        copies.clear();
        for (const kkfile_node* n = folder ? folder->first_child() : tree_.first(); n; n = n->next()) {
            if (!n->valid && n->is_folder) continue;
            kkfile_node* copy = copy_node(level, *n);
            level.append_top_level(copy);
            copies[copy] = n;
        }
        return true;
    }
    bool enter(const kkfile_node& n) override {
        const auto& copies = copies_[path_.size() - 1];
        const auto found = copies.find(&n);
        if (found == copies.end()) return false;
        path_.push_back(found->second);
        if (copies_.size() < path_.size()) copies_.resize(path_.size());
        return true;
    }
    bool leave() override {
        path_.pop_back();
        return true;
    }
    std::string why_unread() const override { return std::string(); }

private:
    const kkfile_tree& tree_;
    std::vector<const kkfile_node*> path_;  // null for the top
    std::vector<std::unordered_map<const kkfile_node*, const kkfile_node*>> copies_{1};
};

// One folder of the walk, from its level read until its pages are written.
struct site_folder {
    site_folder_key key;
    std::vector<kkval> trail;  // the names from the top down to this one
    kkval path;                // in the build's form, for reports
    std::unique_ptr<kkfile_tree> level;
    // Of its subfolders (nodes of level): the totals of each walked one,
    // and the link to the first page of each that has a page.
    std::unordered_map<const kkfile_node*, subtree_totals> below;
    std::unordered_map<const kkfile_node*, std::string> pages;
    subtree_totals totals;
};

class site_writer {
public:
    site_writer(const listing_parameters& p, const build_watcher& watch, row_lookups& lookups,
                listing_template& tpl, os::folder_handle site, const std::string& site_path, site_record& record,
                std::vector<std::string>& skipped)
        : p_(p), watch_(watch), lookups_(lookups), tpl_(tpl), site_(site), site_path_(site_path), record_(record),
          skipped_(skipped) {
        const kkval top_page(site_path.c_str());
        kkval deep_page(site_path.c_str());
        deep_page.concat("\\d\\00\\");
        if (p.sources.size() > 1) {
            // several sources: each linked from its own place (file_link_base)
            top_page_ = top_page;
            deep_page_ = deep_page;
        } else if (p.base_url.length() == 0 && p.source == source_kind::folder) {
            top_base_ = link_base_from(top_page, p.path, p.links);
            deep_base_ = link_base_from(deep_page, p.path, p.links);
        } else if (p.base_url.length() == 0 && p.source == source_kind::file_list) {
            // a list's paths start at its top, which the site's top stands
            // for (as a single listing's own folder does for it)
            deep_base_ = kkval("../../");
        } else if (p.base_url.length() == 0) {
            // an archive's members are not files to link to: the archive's
            // folder is where a server would unpack them
            kkval archive_folder(p.path);
            archive_folder.set_length(archive_folder.rfind("\\") + 1);
            top_base_ = link_base_from(top_page, archive_folder, p.links);
            deep_base_ = link_base_from(deep_page, archive_folder, p.links);
        }
    }

    // Walks the folder the source is in and everything below it, writing
    // the pages of each folder on the way out of it. False when a folder
    // moved away meanwhile (the walk stops there).
    bool walk(level_source& source, site_folder& folder) {
        folder.level = std::make_unique<kkfile_tree>();
        if (!source.read(*folder.level)) {
            skipped_.push_back(native_file_name(folder.path.text()) + ": cannot read folder: " + source.why_unread());
            ++failures_;
            folder.level->clear();
        }
        order(*folder.level);
        bool whole = true;
        for (const kkfile_node* n = folder.level->first(); n && whole && !watch_.cancelled(); n = n->next()) {
            if (!walked_into(*n)) continue;
            site_folder sub;
            sub.key = site_folder_key(folder.key, n->name.view());
            sub.trail = folder.trail;
            sub.trail.push_back(value_of(n->name));
            sub.path = folder.path;
            sub.path.concat(value_of(n->name));
            sub.path.concat("\\");
            if (!source.enter(*n)) {
                skipped_.push_back(native_file_name(sub.path.text()) + ": cannot read folder: " + source.why_unread());
                ++failures_;
                continue;
            }
            whole = walk(source, sub);
            if (!source.leave()) whole = false;
            if (!whole || watch_.cancelled()) break;
            folder.below[n] = sub.totals;
            if (write_pages(sub)) folder.pages[n] = sub.key.page_path(1);
        }
        for (const kkfile_node* n = folder.level->first(); n; n = n->next()) {
            const auto below = folder.below.find(n);
            folder.totals.add_entry(*n, below == folder.below.end() ? nullptr : &below->second);
        }
        return whole;
    }

    // Writes the folder's pages; true when its first page is there (written
    // now, or kept from an earlier run when this one failed).
    bool write_pages(site_folder& folder) {
        const std::int64_t rows = count_rows(*folder.level);
        const std::int64_t per_page = p_.page_rows > 0 ? p_.page_rows : default_page_rows;
        const std::int64_t pages = rows == 0 ? 1 : (rows + per_page - 1) / per_page;
        const std::string page_folder = folder.key.page_folder();
        const os::folder_handle into = open_page_folder(page_folder);
        const std::string root = site_root_of(page_folder);

        listing_parameters page_p = p_;
        page_p.subfolders = 0;
        page_p.path = folder.path;
        page_p.folder_trail = folder.trail;
        page_p.link_base = file_link_base(folder, page_folder.empty());
        // the folder's own totals and its subfolders', by their paths
        folder_totals measured;
        const std::string prefix = totals_path(folder.trail);
        measured[prefix] = folder.totals;
        for (const auto& below : folder.below)
            measured[prefix.empty() ? std::string(below.first->name.view())
                                    : prefix + "/" + std::string(below.first->name.view())] = below.second;
        page_p.measured_totals = &measured;

        site_page page;
        page.site_root = root.c_str();
        {
            site_folder_key up;
            page.trail_urls.push_back(kkval((root + up.page_path(1)).c_str()));
            for (std::size_t k = 1; k + 1 < folder.trail.size(); ++k) {
                up = site_folder_key(up, folder.trail[k].view());
                page.trail_urls.push_back(kkval((root + up.page_path(1)).c_str()));
            }
        }
        page.page_count = pages;
        page.folder_rows = rows;
        page.first_url = (root + folder.key.page_path(1)).c_str();
        page.last_url = (root + folder.key.page_path(pages)).c_str();
#ifdef BREVANO_SITE_SEARCH
        page.search_markup = site_search_markup(root).c_str();
#endif
        page_p.site = &page;

        bool first_there = false;
        const kkfile_node* next = folder.level->first();
        for (std::int64_t k = 1; k <= pages && !watch_.cancelled(); ++k) {
            page.page_number = k;
            page.first_row = rows == 0 ? 0 : (k - 1) * per_page + 1;
            page.last_row = std::min(rows, k * per_page);
            page.previous_url = k > 1 ? (root + folder.key.page_path(k - 1)).c_str() : "";
            page.next_url = k < pages ? (root + folder.key.page_path(k + 1)).c_str() : "";
            kkfile_tree page_tree;
            std::unordered_set<const kkfile_node*> pageless;
            page.subfolder_pages.clear();
            for (std::int64_t r = 0; next && r < per_page; next = next->next(), ++r) {
                kkfile_node* copy = copy_node(page_tree, *next);
                page_tree.append_top_level(copy);
                if (!next->is_folder) continue;
                const auto found = folder.pages.find(next);
                if (found != folder.pages.end())
                    page.subfolder_pages[copy] = (root + found->second).c_str();
                else
                    pageless.insert(copy);
            }
            page_p.unlisted_subfolders = &pageless;
            const std::string file = folder.key.page_file(k);
            const std::string path = folder.key.page_path(k);
            build_result code = into == os::invalid_folder ? build_output_failed : build_ok;
            if (code == build_ok) code = write_page(page_tree, page_p, into, file, path);
            if (code == build_ok) {
                if (k == 1) first_there = true;
            } else if (code != build_cancelled) {
                record_.note_failed(path);
                skipped_.push_back(native_file_name((site_path_ + "\\" + backslashed(path)).c_str()) +
                                   ": page of " + native_file_name(folder.path.text()) + ": " +
                                   build_result_text(code, source_kind::folder));
                ++failures_;
                os::file_identity kept;
                if (k == 1 && into != os::invalid_folder &&
                    os::identify_at(into, file, kept) == os::entry_kind::file)
                    first_there = true;
            }
        }
        if (into != site_ && into != os::invalid_folder) os::close_folder(into);
        folder.level.reset();
        return first_there;
    }

    int failures() const { return failures_; }

private:
    // Splits the files' extensions and orders the level as the listing asks.
    void order(kkfile_tree& level) const {
        for (kkfile_node* n = level.first(); n; n = n->next())
            if (!n->is_folder) level.split_extension(*n);
        if (p_.order == entry_order::as_read) return;
        switch (p_.order) {
        case entry_order::name: level.sort_key = kkfile_tree::by_name; break;
        case entry_order::extension: level.sort_key = kkfile_tree::by_extension; break;
        case entry_order::size: level.sort_key = kkfile_tree::by_size; break;
        case entry_order::date: level.sort_key = kkfile_tree::by_time; break;
        case entry_order::natural: level.sort_key = kkfile_tree::by_natural_name; break;
        default: level.sort_key = -1; break;
        }
        level.sort_siblings(p_.direction == sort_direction::descending);
    }

    static std::int64_t count_rows(const kkfile_tree& level) {
        std::int64_t rows = 0;
        for (const kkfile_node* n = level.first(); n; n = n->next()) ++rows;
        return rows;
    }

    static std::string totals_path(const std::vector<kkval>& trail) {
        std::string path;
        for (std::size_t k = 1; k < trail.size(); ++k) {
            if (!path.empty()) path += "/";
            path += std::string(trail[k].view());
        }
        return path;
    }

    // What the folder's file links start with: the way from its page to
    // the source folder (or the base URL), then the folder's names.
    kkval file_link_base(const site_folder& folder, bool top_page) const {
        const std::vector<kkval> below(folder.trail.begin() + 1, folder.trail.end());
        if (p_.base_url.length() > 0) return link_base_at_url(p_.base_url, below, p_.links);
        kkval base(top_page ? top_base_ : deep_base_);
        auto from = below.begin();
        if (p_.sources.size() > 1 && from != below.end()) {
            // a merged site: the first name is a source's label
            const auto place = p_.source_places.find(std::string(from->view()));
            if (place != p_.source_places.end())
                base = links_on_page(place->second, top_page ? top_page_ : deep_page_, p_.links).entries;
            ++from;
        }
        for (const kkval& name : std::vector<kkval>(from, below.end())) {
            append_link_name(base, name.view(), p_.links);
            base.concat("/");
        }
        return base;
    }

    // The folder of the site that holds pages of page_folder ("" or
    // "d/xx"), made when missing; the site's own handle for the top.
    os::folder_handle open_page_folder(const std::string& page_folder) {
        if (page_folder.empty()) return site_;
        std::string path = site_path_;
        os::folder_handle at = os::invalid_folder;
        std::size_t from = 0;
        while (from <= page_folder.size()) {
            std::size_t slash = page_folder.find('/', from);
            if (slash == std::string::npos) slash = page_folder.size();
            path += "\\" + page_folder.substr(from, slash - from);
            os::create_directory(path);
            from = slash + 1;
        }
        at = os::open_folder(path);
        return at;
    }

    build_result write_page(kkfile_tree& page_tree, const listing_parameters& page_p, os::folder_handle into,
                            const std::string& file, const std::string& path) {
        os::file_identity found;
        const os::entry_kind kind = os::identify_at(into, file, found);
        if (kind == os::entry_kind::file && !p_.force && !record_.wrote(path, found)) return build_output_foreign;
        const output_place place{into, file, false, p_.force};
#ifdef BREVANO_SITE_SEARCH
        if (search_) {
            const std::string prefix = totals_path(page_p.folder_trail);
            for (const kkfile_node* n = page_tree.first(); n; n = n->next()) {
                std::string entry = prefix.empty() ? std::string() : prefix + "/";
                entry += std::string(n->name.view());
                entry += std::string(n->extension());
                search_->add(site_search_entry{entry, n->is_folder != 0, n->size, n->time, path});
            }
        }
#endif
        const build_result code = write_listing(page_tree, page_p, place, tpl_, watch_, &lookups_);
        if (code != build_ok) return code;
        os::file_identity written;
        if (os::identify_at(into, file, written) == os::entry_kind::file) record_.note_written(path, written);
        return build_ok;
    }

    const listing_parameters& p_;
    const build_watcher& watch_;
    row_lookups& lookups_;
    listing_template& tpl_;
    os::folder_handle site_;
    std::string site_path_;
    site_record& record_;
    std::vector<std::string>& skipped_;
    kkval top_base_ = kkval(""), deep_base_ = kkval("");
    kkval top_page_ = kkval(""), deep_page_ = kkval("");
    int failures_ = 0;

public:
#ifdef BREVANO_SITE_SEARCH
    std::unique_ptr<site_search_index> search_;
#endif
};

// Whether inner is outer or lies below it (both resolved, "\" separated).
bool within_or_same(const std::string& outer, const std::string& inner) {
    if (inner == outer) return true;
    std::string prefix = outer;
    if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
    return inner.compare(0, prefix.size(), prefix) == 0;
}

// The site folder resolved, when it exists, or its parent resolved and its
// name; empty when neither can be found.
std::string resolved_site(const std::string& site) {
    std::string out;
    if (os::resolved_path(site, out)) return out;
    std::string trimmed = site;
    while (trimmed.size() > 1 && trimmed.back() == '\\') trimmed.pop_back();
    const std::size_t slash = trimmed.rfind('\\');
    if (slash == std::string::npos) return std::string();
    std::string parent = trimmed.substr(0, slash == 0 ? 1 : slash);
    if (!os::resolved_path(parent, out)) return std::string();
    if (out.empty() || out.back() != '\\') out += '\\';
    return out + trimmed.substr(slash + 1);
}

// path in the build's form ("\" separated), absolute: as it is, or below
// the current folder.
kkval absolute_of(const kkval& path) {
    kkval whole(path);
    whole.replace("/", "\\");
    const char* t = whole.text();
    if (t[0] == '\\' || (t[0] != '\0' && t[1] == ':')) return whole;
    kkval absolute("");
    if (current_directory(absolute) == 0) return whole;
    absolute.replace("/", "\\");
    absolute.concat("\\");
    absolute.concat(whole);
    return absolute;
}

}  // namespace

build_result build_site(listing_parameters& p, kkfile_tree& archive_tree, const build_watcher& watch,
                        row_lookups& lookups, std::vector<std::string>& skipped, build_outcome& failure) {
    const kkval site_kk = absolute_of(p.site_folder);
    const bool merged = p.sources.size() > 1;
    if (p.source == source_kind::archive && !merged && !is_remote_source(p.path)) p.path = absolute_of(p.path);
    std::string site_path = path_text(site_kk);
    while (site_path.size() > 1 && site_path.back() == '\\') site_path.pop_back();
    failure.path = native_file_name(site_path);

    // the site never goes into the source, nor the source into the site
    std::string source;
    std::string resolved = resolved_site(site_path);
    if (resolved.empty()) {
        failure.system_error = file_create_failure(failure.path);
        return failure.code = build_output_failed;
    }
    // (an archive's members are read from the archive alone: its folder may
    // hold the site)
    if (!merged && p.source == source_kind::folder && os::resolved_path(path_text(p.path), source) &&
        (within_or_same(source, resolved) || within_or_same(resolved, source)))
        return failure.code = build_site_overlaps;
    for (const auto& place : p.source_places) {
        // every folder among several sources, each as the one source would be
        if (place.second.folder.length() == 0 || place.second.file_name.length() > 0) continue;
        if (os::resolved_path(path_text(place.second.folder), source) &&
            (within_or_same(source, resolved) || within_or_same(resolved, source))) {
            failure.failed_source = native_file_name(place.second.folder.text());
            return failure.code = build_site_overlaps;
        }
    }

    os::create_directory(site_path);
    const os::folder_handle site = os::open_folder(site_path);
    if (site == os::invalid_folder) {
        failure.system_error = folder_read_failure(failure.path);
        return failure.code = build_output_failed;
    }
    struct closer {
        os::folder_handle f;
        ~closer() { os::close_folder(f); }
    } close_site{site};

    listing_template tpl(p, true);
    if (tpl.status() != build_ok) return tpl.status();
    site_record record(site);
    if (!record.usable()) return failure.code = build_site_record_foreign;
    if (record.earlier_run()) remove_leftover_pages(site);
#ifdef BREVANO_SITE_SEARCH
    // the index's folders are replaced whole, so only where a run of ours put them
    if (!record.earlier_run() && !p.force) {
        const std::string foreign = site_search_index::folder_in_place(site_path);
        if (!foreign.empty()) {
            failure.path = native_file_name(foreign);
            return failure.code = build_output_foreign;
        }
    }
#endif

    site_writer writer(p, watch, lookups, tpl, site, site_path, record, skipped);
#ifdef BREVANO_SITE_SEARCH
    writer.search_ = std::make_unique<site_search_index>(site_path, text_of(p.data_folder));
#endif
    site_folder top;
    // several sources: the site's top is named by its own folder
    top.trail.push_back(listed_name_of(merged ? site_kk : p.path));
    top.path = p.path;
    if (top.path.length() == 0 || top.path.text()[top.path.length() - 1] != '\\') top.path.concat("\\");
    bool whole;
    if (p.source != source_kind::folder || merged) {
        tree_source source(archive_tree);
        whole = writer.walk(source, top);
    } else {
        os::folder_walk walk;
        if (!walk.start(path_text(p.path))) {
            failure.path = native_file_name(p.path.text());
            failure.system_error = folder_read_failure(failure.path);
            return failure.code = build_source_unreadable;
        }
        static const filter_set no_filters;
        const tree_filter filter(p.filters ? *p.filters : no_filters);
        disk_source source(walk, filter, watch.progress);
        whole = writer.walk(source, top);
    }
    std::vector<std::string> not_removed;
    if (!whole) skipped.push_back(native_file_name(p.path.text()) + ": a folder moved away during the walk");
    if (!watch.cancelled()) writer.write_pages(top);
    if (watch.cancelled()) {
        // a stopped run keeps its record too: the pages it wrote stay its own
        static_cast<void>(record.finish(false, not_removed));
        return build_cancelled;
    }
    bool searched = true;
#ifdef BREVANO_SITE_SEARCH
    const build_outcome search = writer.search_->finish();
    if (!search.ok()) {
        skipped.push_back(search.path + ": cannot write the site's search index: " +
                          build_result_text(search.code, source_kind::folder) + " " + search.system_error);
        searched = false;
    }
#endif
    if (!record.finish(whole, not_removed)) {
        skipped.push_back(native_file_name((site_path + "\\" + site_record_name).c_str()) +
                          ": cannot write the site's record");
        return build_site_pages_failed;
    }
    for (const std::string& page : not_removed)
        skipped.push_back(native_file_name((site_path + "\\" + backslashed(page)).c_str()) +
                          ": page of a folder gone: cannot remove it");
    if (!searched) return build_site_pages_failed;
    if (!whole || writer.failures() > 0 || !not_removed.empty()) return build_site_pages_failed;
    return build_ok;
}

}  // namespace brevano
