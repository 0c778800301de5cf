#include "listing/site_page_names.h"

#include "platform/content_digest.h"

namespace brevano {

namespace {

// Of the digest's 64 hex digits, 32 name a page: 128 bits, whose collision
// within any tree that can exist is out of reach, also for names chosen
// to collide.
constexpr std::size_t name_digits = 32;

// FNV-1a from seed, in 16 hex digits: the names' stand-in digest where the
// system's library cannot be had.
std::string fnv_hex(const std::string& bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    static const char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) hex[static_cast<std::size_t>(i)] = digits[h & 15];
    return hex;
}

std::string digest_of(const std::string& names) {
    os::content_digest digest(os::digest_kind::sha256);
    std::string hex = digest.update(names.data(), names.size()) ? digest.finish() : std::string();
    if (hex.size() < name_digits) return fnv_hex(names, 0xcbf29ce484222325ull) + fnv_hex(names, 0x84222325cbf29ce4ull);
    hex.resize(name_digits);
    return hex;
}

}  // namespace

site_folder_key::site_folder_key(const site_folder_key& parent, std::string_view name)
    : names_(parent.names_) {
    names_.append(name.data(), name.size());
    names_.push_back('\0');
    hex_ = digest_of(names_);
}

std::string site_folder_key::page_folder() const { return is_top() ? std::string() : "d/" + hex_.substr(0, 2); }

std::string site_folder_key::page_file(std::int64_t page) const {
    std::string file = is_top() ? "index" : hex_;
    if (page > 1) file += "-" + std::to_string(page);
    return file + ".html";
}

std::string site_folder_key::page_path(std::int64_t page) const {
    const std::string folder = page_folder();
    return folder.empty() ? page_file(page) : folder + "/" + page_file(page);
}

namespace {

bool lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// "", or "-N" with N a page number past the first (no leading zero).
bool page_number_part(std::string_view part) {
    if (part.empty()) return true;
    if (part.size() < 2 || part[0] != '-' || part[1] < '1' || part[1] > '9' || part == "-1") return false;
    for (char c : part.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool is_page_file_name(const std::string& folder, const std::string& file) {
    const std::string_view html = ".html";
    if (file.size() <= html.size() || file.compare(file.size() - html.size(), html.size(), html) != 0) return false;
    const std::string_view stem(file.data(), file.size() - html.size());
    if (folder.empty()) return stem.substr(0, 5) == "index" && page_number_part(stem.substr(5));
    if (folder.size() != 4 || folder.compare(0, 2, "d/") != 0 || stem.size() < name_digits ||
        stem.compare(0, 2, folder, 2, 2) != 0)
        return false;
    for (std::size_t i = 0; i < name_digits; ++i)
        if (!lower_hex(stem[i])) return false;
    return page_number_part(stem.substr(name_digits));
}

std::string site_root_of(const std::string& page_folder) {
    if (page_folder.empty()) return std::string();
    std::string up = "../";
    for (char c : page_folder)
        if (c == '/') up += "../";
    return up;
}

}  // namespace brevano
