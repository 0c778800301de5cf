#pragma once

// Where a request to an object store goes and with which credentials, found
// where the store's own command-line tools look: the environment first, then
// the shared credentials and config files of the chosen profile.

#include <string>

namespace brevano {

struct aws_credentials {
    std::string key;      // empty: requests go unsigned (a public bucket)
    std::string secret;
    std::string session_token;
};

struct aws_config {
    aws_credentials credentials;
    std::string region;    // "us-east-1" when none is named anywhere
    std::string endpoint;  // "" for AWS itself
    std::string profile;   // the profile read ("default" unless AWS_PROFILE)
};

// The settings of the environment and the files: AWS_ACCESS_KEY_ID,
// AWS_SECRET_ACCESS_KEY, AWS_SESSION_TOKEN, AWS_REGION or AWS_DEFAULT_REGION,
// AWS_ENDPOINT_URL; AWS_PROFILE names the profile of
// AWS_SHARED_CREDENTIALS_FILE (~/.aws/credentials) and AWS_CONFIG_FILE
// (~/.aws/config, whose sections are "[profile NAME]" but for "[default]").
// Keys come as a pair: a key in the environment is never matched with a
// secret of a file.
aws_config find_aws_config();

// The value of key in section of an INI text (as the AWS files are written:
// "key = value" lines, "#" and ";" comments); empty when absent.
std::string ini_value(const std::string& text, const std::string& section, const std::string& key);

}  // namespace brevano
