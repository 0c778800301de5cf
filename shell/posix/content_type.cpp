#include "shell/content_type.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

namespace brevano {
namespace {

std::string lower_ascii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// The system's media-types table: lines of a type followed by its
// extensions, "#" starting a comment. An extension listed twice keeps its
// first type.
std::unordered_map<std::string, std::string> read_media_types(const char* path) {
    std::unordered_map<std::string, std::string> types;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::string::size_type hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string type, extension;
        if (!(words >> type)) continue;
        type = lower_ascii(type);
        while (words >> extension) types.emplace(lower_ascii(extension), type);
    }
    return types;
}

// Read once per process: a listing asks for every file of the tree.
const std::unordered_map<std::string, std::string>& media_types() {
    static const std::unordered_map<std::string, std::string> types =
        read_media_types("/etc/mime.types");
    return types;
}

}  // namespace

bool content_type_of(const kkval& file_name, kkval& out) {
    out = "";
    const char* name = file_name.text();
    const char* dot = std::strrchr(name, '.');
    if (!dot) return false;
    const auto& types = media_types();
    auto found = types.find(lower_ascii(dot + 1));
    if (found == types.end()) return false;
    out = found->second.c_str();
    return true;
}

}  // namespace brevano
