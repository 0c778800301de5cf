/*
 * Removes the temporary page files that an interrupted run of the site form left behind.
 * remove_leftover_pages searches the site's top and then each "d/xx" folder. In each folder,
 * remove_in only considers plain files whose names are temporary names of a valid page name for
 * that folder. Of those, it removes the ones this user owns, through os::remove_stale_at.
 */
#include "listing/site_leftovers.h"

#include <vector>

#include "files/replacing_file.h"
#include "listing/site_page_names.h"

namespace brevano {

namespace {

// The page name a temporary file stands for ("." + page + "." + 12 hex
// digits + "~"), or "" when it stands for none.
std::string page_of_temporary(const std::string& name) {
    // Besides the page, a temporary name holds the leading ".", the "." before the digits, 12 hex
    // digits and "~": 1+1+12+1 = 15. ".index.html.0123456789ab~" (25 characters) gives substr(1,
    // 10) = "index.html", which is_temporary_of then confirms.
    constexpr std::size_t added = 15;
    if (name.size() <= added) return std::string();
    std::string page = name.substr(1, name.size() - added);
    return is_temporary_of(name, page) ? page : std::string();
}

bool held_by_this_user(os::folder_handle f, const std::string& name) {
    const os::handle h = os::open_at(f, name);
    // An entry that cannot be opened counts as someone else's and is kept.
    if (h == os::invalid_handle) return false;
    const bool mine = os::owned_by_this_user(h);
    os::close_file(h);
    return mine;
}

void remove_in(os::folder_handle f, const std::string& page_folder) {
    std::vector<os::entry_info> entries;
    if (!os::read_folder(f, entries)) return;
    for (const os::entry_info& e : entries) {
        if (e.is_folder) continue;
        const std::string page = page_of_temporary(e.name);
        if (page.empty() || !is_page_file_name(page_folder, page)) continue;
        if (held_by_this_user(f, e.name)) os::remove_stale_at(f, e.name);
    }
}

// A folder name qualifies only if that name followed by 30 zeros is a page name in "d/" + name;
// this holds just for two lower-case hex digits, e.g. "3f" with "3f000…0.html".
bool two_hex(const std::string& name) {
    return name.size() == 2 && is_page_file_name("d/" + name, name + std::string(30, '0') + ".html");
}

}  // namespace

void remove_leftover_pages(os::folder_handle site) {
    remove_in(site, "");
    const os::folder_handle pages = os::open_subfolder(site, "d");
    // A site without a "d" folder has only top pages, and remove_in has already handled those.
    if (pages == os::invalid_folder) return;
    std::vector<os::entry_info> entries;
    if (os::read_folder(pages, entries)) {
        for (const os::entry_info& e : entries) {
            // Plain files and folders not named like a page folder are skipped, so only page
            // folders are searched.
            if (!e.is_folder || !two_hex(e.name)) continue;
            const os::folder_handle f = os::open_subfolder(pages, e.name);
            if (f == os::invalid_folder) continue;
            remove_in(f, "d/" + e.name);
            os::close_folder(f);
        }
    }
    os::close_folder(pages);
}

}  // namespace brevano
