/*
 * Resolves object-store credentials, region and endpoint from environment variables, then from the
 * shared credentials and config files read as INI text. Each setting tries its sources in a fixed
 * order and keeps the first non-empty value.
 */
#include "files/aws_config.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/environment.h"

namespace brevano {

namespace {

// Strips spaces, tabs and the carriage return a CRLF line keeps after getline; all-blank text
// gives empty.
std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A missing or unreadable file, or an empty path, gives empty text, so every lookup in it finds
// nothing.
std::string file_text_of(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string home_folder() {
    std::string home = environment_value("HOME");
    return home.empty() ? environment_value("USERPROFILE") : home;
}

// A path named by the variable wins; without one and without a home folder the path is empty.
std::string aws_file(const char* variable, const char* name) {
    const std::string named = environment_value(variable);
    if (!named.empty()) return named;
    const std::string home = home_folder();
    return home.empty() ? std::string() : home + "/.aws/" + name;
}

}  // namespace

std::string ini_value(const std::string& text, const std::string& section, const std::string& key) {
    std::istringstream lines(text);
    std::string line, current;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // A header "[profile dev]" makes current "profile dev"; a header without "]" takes the
        // rest of the line.
        if (line[0] == '[') {
            current = trimmed(line.substr(1, line.find(']') == std::string::npos ? std::string::npos
                                                                                  : line.find(']') - 1));
            continue;
        }
        const std::size_t equals = line.find('=');
        // Section and key match exactly and case-sensitively, and the first matching line wins;
        // lines before any header never match a named section.
        if (current == section && equals != std::string::npos && trimmed(line.substr(0, equals)) == key)
            return trimmed(line.substr(equals + 1));
    }
    return "";
}

aws_config find_aws_config() {
    aws_config c;
    c.profile = environment_value("AWS_PROFILE");
    if (c.profile.empty()) c.profile = "default";
    const std::string credentials = file_text_of(aws_file("AWS_SHARED_CREDENTIALS_FILE", "credentials"));
    const std::string config = file_text_of(aws_file("AWS_CONFIG_FILE", "config"));
    const std::string config_section = c.profile == "default" ? c.profile : "profile " + c.profile;
    // The credentials file names its section by the bare profile, the config file by "profile
    // NAME" except for default.
    const auto from_files = [&](const char* key) {
        std::string v = ini_value(credentials, c.profile, key);
        return v.empty() ? ini_value(config, config_section, key) : v;
    };

    c.credentials.key = environment_value("AWS_ACCESS_KEY_ID");
    if (!c.credentials.key.empty()) {
        c.credentials.secret = environment_value("AWS_SECRET_ACCESS_KEY");
        c.credentials.session_token = environment_value("AWS_SESSION_TOKEN");
    } else {
        c.credentials.key = from_files("aws_access_key_id");
        c.credentials.secret = from_files("aws_secret_access_key");
        c.credentials.session_token = from_files("aws_session_token");
    }
    c.region = environment_value("AWS_REGION");
    if (c.region.empty()) c.region = environment_value("AWS_DEFAULT_REGION");
    if (c.region.empty()) c.region = from_files("region");
    if (c.region.empty()) c.region = "us-east-1";
    c.endpoint = environment_value("AWS_ENDPOINT_URL");
    if (c.endpoint.empty()) c.endpoint = from_files("endpoint_url");
    return c;
}

}  // namespace brevano
