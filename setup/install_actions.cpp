/*
 * Installs a distribution using install_system for every file, folder, registry and shortcut
 * operation. install_distribution builds an installation whose run checks free space, creates the
 * destination folders and records the files and created folders under product_key for the
 * uninstaller. run then copies the files while reporting progress and makes the program group,
 * shortcuts and uninstall entry. distribution_in names a distribution's files and folders, and
 * measure_distribution fills total_bytes, which the space check and the progress shares read. Any
 * required step that fails ends run with an install_outcome carrying its message.
 */
#include "setup/install_actions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/kkval.h"
#include "core/product.h"
#include "files/number_format.h"
#include "setup/install_texts.h"

namespace brevano {

namespace {

using namespace setup_text;

bool ends_with_backslash(const std::string& s) { return !s.empty() && s.back() == '\\'; }

// Splits text at every separator; empty pieces stay.
std::vector<std::string> split(const std::string& text, char separator) {
    // Starts with one empty piece, so "" gives one empty piece and "a;;b" (split at ';') gives
    // "a", "" and "b".
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        // The separator follows only once out has text, so leading empty items leave no trace: "",
        // "b" joins to "b".
        if (!out.empty()) out += list_separator;
        out += item;
    }
    return out;
}

// The progress share of size bytes, truncated.
int share(double size, double total_bytes) {
    // All the bytes together are worth 74 points. A file of 1,000,000 of 10,000,000 bytes adds
    // trunc(7.4) = 7, and the per-file truncation can leave the sum short of 74.
    return total_bytes > 0 ? static_cast<int>(std::trunc(size * 74 / total_bytes)) : 0;
}

// The root of the drive that holds folder; a path without a drive (on a
// system without drive letters) lies under the single root "\".
std::string drive_root(const std::string& folder) {
    // "C:\Tools\X" gives "C:", then "C:\". "\\server\share" gives "" (the first backslash is at
    // 0), which becomes "\".
    std::string root = folder.substr(0, folder.find('\\'));
    if (root.empty() || root.back() == ':') root += '\\';
    return root;
}

// The files setup copies into the destination, relative to it: what the
// uninstaller takes away again.
std::vector<std::string> files_to_install(install_system& system, const distribution& dist) {
    std::vector<std::string> names;
    for (const std::string& name : dist.file_list)
        if (name != setup_file) names.push_back(name);
    names.push_back(program_file);
    for (const std::string& folder : dist.folder_list) {
        std::vector<install_system::file_entry> files;
        // A folder whose source listing fails is left out, as copy_files skips it too.
        if (!system.folder_files(dist.source + folder, files)) continue;
        for (const auto& file : files) names.push_back(folder + "\\" + file.name);
    }
    return names;
}

// A shortcut that opens its window normally; empty texts leave a part out.
shortcut link_to(const std::string& target, const std::string& icon_file, const std::string& working_folder) {
    shortcut link;
    link.target = target.c_str();
    link.arguments = "";
    link.icon_file = icon_file.c_str();
    link.icon_index = 0;
    link.show_command = 5;
    link.working_folder = working_folder.c_str();
    return link;
}

// Adds the items of an earlier record of the same kind that items lacks:
// a second installation into the same folder keeps what the first made for
// the uninstaller.
void keep_recorded(install_system& system, const char* name, std::vector<std::string>& items) {
    std::string recorded;
    // A failed read leaves recorded empty; its one empty piece is skipped, as are items already
    // present.
    system.read_value(product_key, name, recorded);
    for (const std::string& item : split(recorded, list_separator))
        if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

// Windows folder names compare without regard to case.
bool same_folder(const std::string& a, const std::string& b) {
    // Equal length, then each byte compared through std::tolower.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Holds references to its arguments and must not outlive them. dest_ is the caller's string, so
// the normalizing and trailing backslash done by run reach the caller. p_ is the progress reached
// so far, in percent.
class installation {
public:
    installation(install_system& system, const distribution& dist, std::string& dest, bool desktop_icon,
                 const install_watch& watch)
        : system_(system), dist_(dist), dest_(dest), desktop_icon_(desktop_icon), watch_(watch) {}

    install_outcome run();

private:
    void show(int p) {
        // Reports never exceed 100.
        if (watch_.progress) watch_.progress(p < 100 ? p : 100);
    }
    bool make_destination(std::vector<std::string>& created);
    bool copy_files();
    bool make_shortcuts();
    install_outcome fail(const char* text) {
        install_outcome out;
        out.message = text;
        return out;
    }

    install_system& system_;
    const distribution& dist_;
    std::string& dest_;
    bool desktop_icon_;
    const install_watch& watch_;
    int p_ = 0;
    std::string link_failure_;
};

bool installation::make_destination(std::vector<std::string>& created) {
    // "C:\A\B" splits into "C:", "A" and "B". The loop tries "C:\A\" then "C:\A\B\", and created
    // lists only the folders create_folder reports making. Empty pieces from doubled backslashes
    // are skipped.
    std::vector<std::string> pieces = split(dest_, '\\');
    std::string path = pieces[0] + "\\";
    bool last = false;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        if (pieces[i].empty()) continue;
        path += pieces[i] + "\\";
        last = system_.create_folder(path);
        if (last) created.push_back(path);
    }
    // The last create_folder fails when the folder already exists, so is_folder then decides.
    return last || system_.is_folder(dest_);
}

bool installation::copy_files() {
    for (const std::string& name : dist_.file_list) {
        // The setup file is skipped here and copied last, under program_file.
        if (name == setup_file) continue;
        std::uint64_t size = 0;
        // The first failed size or copy stops with false, and files copied before it stay in
        // place.
        if (!system_.file_size(dist_.source + name, size) || !system_.copy_file(dist_.source + name, dest_ + name))
            return false;
        p_ += share(static_cast<double>(size), dist_.total_bytes);
        show(p_);
    }
    // The running setup becomes the installed program.
    std::uint64_t size = 0;
    if (!system_.file_size(dist_.source + setup_file, size) ||
        !system_.copy_file(dist_.source + setup_file, dest_ + program_file))
        return false;
    p_ += share(static_cast<double>(size), dist_.total_bytes);
    show(p_);
    for (const std::string& folder : dist_.folder_list) {
        const std::string target = dest_ + folder;
        // Failing to create the folder is fine if it already exists.
        if (!system_.create_folder(target) && !system_.exists(target)) return false;
        std::vector<install_system::file_entry> files;
        if (!system_.folder_files(dist_.source + folder, files)) continue;
        for (const auto& file : files) {
            if (!system_.copy_file(dist_.source + folder + "\\" + file.name, target + "\\" + file.name))
                return false;
            p_ += share(static_cast<double>(file.size), dist_.total_bytes);
            show(p_);
        }
    }
    return true;
}

install_outcome installation::run() {
    // Normalized first, so drive_root and the comparison with the recorded folder see backslashes
    // and no trailing one.
    dest_ = normal_folder(dest_);
    std::uint64_t free_bytes = 0;
    if (!system_.free_space(drive_root(dest_), free_bytes)) {
        install_outcome out = fail(drive_unknown);
        // before_start marks the two failures reported before watch_.started is called.
        out.before_start = true;
        return out;
    }
    if (static_cast<double>(free_bytes) < dist_.total_bytes) {
        install_outcome out = fail(disk_full);
        out.before_start = true;
        return out;
    }
    if (watch_.started) watch_.started();

    std::vector<std::string> created;
    if (!make_destination(created)) return fail(folder_failed);
    show(p_ = 2);
    // From here on dest_ ends in a backslash, so names are appended to it directly.
    if (!ends_with_backslash(dest_)) dest_ += '\\';
    if (system_.ensure_key(product_key) < 0) return fail(registry_unwritable);
    show(p_ = 4);
    std::vector<std::string> files = files_to_install(system_, dist_);
    std::string previous;
    system_.read_value(product_key, inst_dir, previous);
    // Both sides are normalized, so "C:\X\" and "c:/x" count as the same folder.
    if (same_folder(normal_folder(previous), normal_folder(dest_))) {
        keep_recorded(system_, installed_files, files);
        keep_recorded(system_, created_folders, created);
    }
    // The lists are recorded before any file is copied.
    if (!system_.write_values(product_key,
                              {{inst_dir, dest_}, {installed_files, joined(files)}, {created_folders, joined(created)}}))
        return fail(registry_unwritable);
    show(p_ = 5);
    // Copying moves p_ from 5 by up to 74 points.
    if (!copy_files()) return fail(copy_failed);

    std::string programs;
    if (!system_.programs_folder(programs)) return fail(link_failed);
    std::string group = programs + (ends_with_backslash(programs) ? "" : "\\") + group_name;
    if (!system_.create_folder(group) && !system_.exists(group)) return fail(link_failed);
    if (!system_.write_values(product_key, {{icon_dir, group}})) return fail(registry_unwritable);

    const std::string target_exe = dest_ + program_file;
    const shortcut program = link_to(target_exe, target_exe, dest_);
    // Only this program shortcut is required. The desktop, help and uninstall shortcuts and the
    // uninstall key go on even when they fail.
    if (!system_.create_shortcut(group + "\\" + program_link, program)) return fail(link_failed);
    // Adds to p_ without storing it, so the offsets 3, 5, 7 and 8 all count from the end of
    // copying.
    show(p_ + 3);
    std::string desktop;
    if (desktop_icon_ && system_.desktop_folder(desktop)) {
        const std::string link = desktop + "\\" + program_link;
        // The desktop link is recorded only when it was made.
        if (system_.create_shortcut(link, program)) system_.write_values(product_key, {{desktop_icon, link}});
    }
    show(p_ + 5);
    // The help shortcut has no icon and no working folder.
    system_.create_shortcut(group + "\\" + help_link, link_to(dest_ + "help.html", "", ""));
    show(p_ + 7);
    system_.create_shortcut(group + "\\" + uninstall_link, link_to(dest_ + remove_file, dest_ + remove_file, ""));
    show(p_ + 8);
    system_.create_key(uninstall_key);
    system_.write_values(uninstall_key, {{"DisplayName", product_title}, {"UninstallString", dest_ + remove_file}});
    show(100);
    install_outcome out;
    out.done = true;
    return out;
}

}  // namespace

std::string normal_folder(std::string folder) {
    for (char& c : folder)
        if (c == '/') c = '\\';
    while (ends_with_backslash(folder)) folder.pop_back();
    // "C:/Tools/" becomes "C:\Tools", and "C:\" is stripped to "C:" and then given its backslash
    // back. A lone "\" becomes empty.
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    return folder;
}

distribution distribution_in(const std::string& source_folder) {
    distribution dist;
    dist.source = source_folder;
    // The trailing backslash lets file and folder names be appended directly.
    if (!ends_with_backslash(dist.source)) dist.source += '\\';
    dist.file_list = {setup_file,  "kk_qv_regex.dll", "kk_zlib.dll", remove_file, "readme.txt",
                      "license.txt", "help.html",       "htmlist.gif", "filter.txt"};
    dist.folder_list = {"kkdata", "images", "help"};
    return dist;
}

bool measure_distribution(install_system& system, distribution& dist) {
    dist.total_bytes = 0;
    for (const std::string& name : dist.file_list) {
        std::uint64_t size = 0;
        // The first size that cannot be read fails the measure. The setup file is counted, as
        // copy_files copies it.
        if (!system.file_size(dist.source + name, size)) return false;
        dist.total_bytes += static_cast<double>(size);
    }
    for (const std::string& folder : dist.folder_list) {
        std::vector<install_system::file_entry> files;
        if (!system.folder_files(dist.source + folder, files)) return false;
        for (const auto& file : files) dist.total_bytes += static_cast<double>(file.size);
    }
    return true;
}

std::string previous_install_folder(install_system& system) {
    std::string folder;
    // Empty when the value is missing or empty.
    if (!system.read_value(product_key, inst_dir, folder) || folder.empty()) return std::string();
    return normal_folder(folder);
}

std::string default_install_folder(install_system& system) {
    std::string folder;
    // Empty when the system cannot name its program files folder.
    if (!system.program_files_folder(folder)) return std::string();
    return folder + default_folder;
}

std::string space_requirement(double total_bytes) {
    // Truncates, then adds one: 0 bytes gives 1, and 1024 bytes give 2.
    const auto kilobytes = static_cast<std::uint64_t>(std::trunc(total_bytes / 1024)) + 1;
    // a count of whole kilobytes, in the user's digit groups ("19,342", not "19,342.00")
    number_format whole;
    number_format_setup(whole);
    kkval number("");
    format_count_with(number, kilobytes, whole);
    return std::string("The program requires ") + number.text() + " Kb of the disk space.";
}

install_outcome install_distribution(install_system& system, const distribution& dist, std::string& dest_folder,
                                     bool desktop_icon, const install_watch& watch) {
    // The temporary installation lasts only for this call, within the lifetime of the arguments it
    // refers to.
    return installation(system, dist, dest_folder, desktop_icon, watch).run();
}

}  // namespace brevano
