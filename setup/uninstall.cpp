/*
 * Reads what an earlier installation recorded in the registry and removes it. read_installation
 * fills an installation_record from the product key. It refuses a record with no destination and
 * keeps a desktop icon only when it names setup's own shortcut. remove_installation runs a
 * removal: it deletes the recorded files with the running uninstaller last, then the shortcuts,
 * then folders deepest first. Each path goes into deleted, at_restart or failed. Registry entries
 * are cleared only when that outcome reports done.
 */
#include "setup/uninstall.h"

#include <algorithm>
#include <cctype>

#include "setup/install_texts.h"

namespace brevano {

namespace {

using namespace setup_text;

// Empty items are dropped, so doubled, leading or trailing separators add nothing.
std::vector<std::string> split_list(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    for (char c : text) {
        if (c == list_separator) {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty()) items.push_back(item);
    return items;
}

// Windows paths compare without regard to case.
bool same_path(const std::string& a, const std::string& b) {
    // Sizes are compared first, then bytes after tolower. The unsigned char cast keeps bytes above
    // 127 valid input for tolower.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string without_backslash(std::string path) {
    while (path.size() > 1 && path.back() == '\\' && path[path.size() - 2] != ':') path.pop_back();
    return path;
}

// A recorded name that stays inside the folder it is relative to: no root,
// no drive, no "..".
bool plain_relative(const std::string& name) {
    // bin\x.dll passes, while \x.dll, C:x.dll, a\..\b and .\x fail. Both slash kinds end a piece,
    // and the loop runs one past the end so the last piece is checked.
    if (name.empty() || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    std::string piece;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '\\' || name[i] == '/') {
            if (piece == ".." || piece == ".") return false;
            piece.clear();
        } else {
            piece += name[i];
        }
    }
    return true;
}

// One removal pass. It holds references to record and running, so it must not outlive them, and it
// gathers results in out_.
class removal {
public:
    removal(install_system& system, const installation_record& record, const std::string& running)
        : system_(system), record_(record), running_(running) {}

    removal_outcome run();

private:
    void delete_file(const std::string& path);
    void remove_folder(const std::string& path);
    void clear_registry();

    install_system& system_;
    const installation_record& record_;
    const std::string& running_;
    removal_outcome out_;
    // Set once the uninstaller itself was scheduled for deletion at restart; only then may its
    // folder be scheduled too.
    bool running_put_off_ = false;
};

void removal::delete_file(const std::string& path) {
    std::uint64_t size = 0;
    if (!system_.file_size(path, size)) return;  // gone already: nothing to do
    if (system_.delete_file(path)) {
        out_.deleted.push_back(path);
    } else if (same_path(path, running_) && system_.delete_at_restart(path)) {
        out_.at_restart.push_back(path);
        running_put_off_ = true;
    } else {
        out_.failed.push_back(path);
    }
}

void removal::remove_folder(const std::string& path) {
    const std::string folder = without_backslash(path);
    // A folder that is not there is skipped and recorded nowhere.
    if (!system_.is_folder(folder)) return;
    // With running C:\Apps\remove.exe the prefix is C:\Apps\, which the folder C:\Apps matches
    // once a backslash is added. A running path with no backslash gives an empty prefix and never
    // matches.
    if (system_.remove_empty_folder(folder)) {
        out_.deleted.push_back(folder);
    } else if (running_put_off_ && same_path(folder + "\\", running_.substr(0, running_.rfind('\\') + 1)) &&
               system_.delete_at_restart(folder)) {
        // the folder empties when the uninstaller goes
        out_.at_restart.push_back(folder);
    }
    // otherwise it holds what the user put there: it stays
}

void removal::clear_registry() {
    // Values go first so the product key can be empty when delete_empty_key is tried. The product
    // key goes before maker_key for the same reason.
    for (const char* name : {inst_dir, icon_dir, desktop_icon, installed_files, created_folders})
        system_.delete_value(product_key, name);
    system_.delete_empty_key(product_key);
    system_.delete_empty_key(maker_key);
    for (const char* name : {"DisplayName", "UninstallString"}) system_.delete_value(uninstall_key, name);
    system_.delete_empty_key(uninstall_key);
}

removal_outcome removal::run() {
    const std::string& dir = record_.inst_dir;
    // the uninstaller last, so that it is there until the rest has gone
    std::vector<std::string> files;
    // Names that could leave the destination are skipped here and again when folders are
    // collected.
    for (const std::string& name : record_.files)
        if (plain_relative(name)) files.push_back(dir + name);
    // Stable, so the recorded order is kept and only the running uninstaller moves to the end.
    std::stable_partition(files.begin(), files.end(), [this](const std::string& f) { return !same_path(f, running_); });
    for (const std::string& file : files) delete_file(file);
    if (!record_.icon_dir.empty())
        for (const char* link : {program_link, help_link, uninstall_link})
            delete_file(record_.icon_dir + "\\" + link);
    if (!record_.desktop_icon.empty()) delete_file(record_.desktop_icon);

    // The folders the files were in, deepest first, then the destination and
    // the folders made on the way to it.
    std::vector<std::string> folders;
    for (const std::string& name : record_.files) {
        if (!plain_relative(name)) continue;
        // For a\b\c.dll the backslashes at 3 and 1 give dir + a\b and dir + a.
        for (std::size_t slash = name.rfind('\\'); slash != std::string::npos && slash > 0;
             slash = name.rfind('\\', slash - 1)) {
            const std::string folder = dir + name.substr(0, slash);
            if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
        }
    }
    // A folder inside another always has a longer path, so a\b is tried before a, and each folder
    // is tried after those inside it.
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& folder : folders) remove_folder(folder);
    remove_folder(dir);
    // Created folders go in reverse, the last one made first. The destination was tried just above
    // and is skipped by comparing both without trailing backslashes.
    for (auto f = record_.folders.rbegin(); f != record_.folders.rend(); ++f)
        if (!same_path(without_backslash(*f), without_backslash(dir))) remove_folder(*f);
    if (!record_.icon_dir.empty()) remove_folder(record_.icon_dir);

    if (out_.done()) clear_registry();
    return out_;
}

}  // namespace

bool read_installation(install_system& system, installation_record& out) {
    out = installation_record();
    std::string files, folders;
    // A missing or empty destination leaves nothing to remove. The other values are optional, and
    // failures to read them are ignored.
    if (!system.read_value(product_key, inst_dir, out.inst_dir) || out.inst_dir.empty()) return false;
    if (out.inst_dir.back() != '\\') out.inst_dir += '\\';
    system.read_value(product_key, icon_dir, out.icon_dir);
    system.read_value(product_key, desktop_icon, out.desktop_icon);
    // only ever the shortcut setup made, whatever else the value may name
    const std::string link = std::string("\\") + program_link;
    // The tail is compared without regard to case; a value shorter than the link text, or ending
    // otherwise, is dropped.
    if (out.desktop_icon.size() < link.size() ||
        !same_path(out.desktop_icon.substr(out.desktop_icon.size() - link.size()), link))
        out.desktop_icon.clear();
    system.read_value(product_key, installed_files, files);
    system.read_value(product_key, created_folders, folders);
    out.files = split_list(files);
    out.folders = split_list(folders);
    return true;
}

removal_outcome remove_installation(install_system& system, const installation_record& record,
                                    const std::string& running) {
    // The temporary removal lives until the end of this statement, so its references to record and
    // running stay valid for the whole run.
    return removal(system, record, running).run();
}

}  // namespace brevano
