#pragma once

// A digest of a stream of bytes (SHA-256, SHA-1 or MD5), fed in pieces, from
// the system's own cryptographic library: libcrypto on POSIX systems, CNG
// (bcrypt.dll) on Windows. Either gives the same digest for the same bytes.

#include <cstddef>
#include <memory>
#include <string>

namespace brevano {
namespace os {

enum class digest_kind { sha256, sha1, md5 };

class content_digest {
public:
    explicit content_digest(digest_kind kind);
    ~content_digest();
    content_digest(const content_digest&) = delete;
    content_digest& operator=(const content_digest&) = delete;

    // False when the library could not start this kind of digest; update
    // and finish then fail too.
    bool usable() const;
    bool update(const void* bytes, std::size_t n);
    // The digest of every byte fed, in lower-case hexadecimal; empty on a
    // failure. The object is spent afterwards.
    std::string finish();

    struct state;

private:
    std::unique_ptr<state> state_;
};

// Lower-case hexadecimal of n bytes.
std::string hex_of(const unsigned char* bytes, std::size_t n);

}  // namespace os
}  // namespace brevano
