#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "shell/posix/command_line_words.h"
#include "shell/posix/desktop_entry.h"
#include "platform/posix/native_path.h"
#include "shell/shell.h"

namespace brevano {
namespace {

std::string text_of(const kkval& v) { return std::string(v.text(), static_cast<std::size_t>(v.length())); }

// A program starts from an Exec line; anything else that exists (a
// document, a folder) or a web address is opened by the desktop from a link
// entry, as a Windows shortcut to a document opens it.
bool is_program(const std::string& target) {
    if (target.find("://") != std::string::npos) return false;
    struct stat info;
    if (stat(target.c_str(), &info) != 0) return true;  // a program found on PATH
    return S_ISREG(info.st_mode) && access(target.c_str(), X_OK) == 0;
}

std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) return path;
    return std::string(folder) + "/" + path;
}

// The name the desktop shows: the file name without its extension.
std::string display_name(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

bool create_shortcut(const kkval& path, const kkval& target, const kkval& arguments, const kkval& icon_file,
                     const kkval& icon_index, const kkval& show_command, const kkval& working_folder) {
    // paths may come in the system's form, with "\"; a web address stays
    const std::string file = os::native_path(text_of(path));
    std::string program = text_of(target);
    if (program.find("://") == std::string::npos) program = os::native_path(program);
    if (file.empty() || program.empty()) return false;
    std::string entry = "[Desktop Entry]\nVersion=1.0\n";
    entry += "Name=" + posix::escape_entry_value(display_name(file)) + "\n";
    if (is_program(program)) {
        std::string exec = posix::exec_word(program);
        for (const std::string& word : posix::command_line_words(text_of(arguments)))
            exec += " " + posix::exec_word(word);
        entry += "Type=Application\nExec=" + posix::escape_entry_value(exec) + "\n";
    } else {
        const std::string url = program.find("://") != std::string::npos ? program : posix::file_url(absolute(program));
        entry += "Type=Link\nURL=" + posix::escape_entry_value(url) + "\n";
    }
    if (working_folder.length() > 0) entry += "Path=" + posix::escape_entry_value(os::native_path(text_of(working_folder))) + "\n";
    if (icon_file.length() > 0) entry += "Icon=" + posix::escape_entry_value(os::native_path(text_of(icon_file))) + "\n";
    // Kept for the reader: a desktop entry has no place of its own for them.
    entry += "X-Brevano-Icon-Index=" + std::to_string(icon_index.as_int()) + "\n";
    entry += "X-Brevano-Show-Command=" + std::to_string(show_command.as_int()) + "\n";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!(out << entry) || !out.flush()) return false;
    }
    // Desktops start only entries marked as executable from the desktop folder.
    return chmod(file.c_str(), 0755) == 0;
}

bool read_shortcut(const kkval& path, shortcut& out) {
    std::map<std::string, std::string> keys;
    if (!posix::read_desktop_entry(text_of(path), keys)) return false;
    out = shortcut();
    if (keys["Type"] == "Link") {
        std::string local;
        out.target = (posix::file_url_path(keys["URL"], local) ? local : keys["URL"]).c_str();
    } else {
        std::vector<std::string> words = posix::exec_words(keys["Exec"]);
        if (words.empty()) return false;
        out.target = words[0].c_str();
        words.erase(words.begin());
        out.arguments = posix::command_line_of(words).c_str();
    }
    out.working_folder = keys["Path"].c_str();
    out.icon_file = keys["Icon"].c_str();
    out.icon_index = std::atoi(keys["X-Brevano-Icon-Index"].c_str());
    if (keys.count("X-Brevano-Show-Command")) out.show_command = std::atoi(keys["X-Brevano-Show-Command"].c_str());
    return true;
}

}  // namespace brevano
