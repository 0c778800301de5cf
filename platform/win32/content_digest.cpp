/*
 * Computes a digest of content with Windows CNG. The constructor opens the algorithm provider,
 * reads the digest length and creates a hash object; update feeds bytes, and finish ends the hash
 * and returns it as hex through hex_of. A failed setup step closes both handles, so usable() and
 * every later call see a null hash. finish closes the state as well, so one object yields one
 * digest.
 */
#include "platform/content_digest.h"

#include <windows.h>
#include <bcrypt.h>

#include <vector>

namespace brevano {
namespace os {

struct content_digest::state {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    DWORD length = 0;

    void close() {
        if (hash) BCryptDestroyHash(hash);
        if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
        hash = nullptr;
        algorithm = nullptr;
    }
};

namespace {

const wchar_t* algorithm_of(digest_kind kind) {
    switch (kind) {
    case digest_kind::sha1: return BCRYPT_SHA1_ALGORITHM;
    case digest_kind::md5: return BCRYPT_MD5_ALGORITHM;
    // SHA-256, and any value outside the listed kinds, falls through to SHA-256.
    case digest_kind::sha256: break;
    }
    return BCRYPT_SHA256_ALGORITHM;
}

// NTSTATUS codes below zero are errors; zero and positive codes count as success.
bool succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

content_digest::content_digest(digest_kind kind) : state_(new state) {
    DWORD written = 0;
    if (!succeeded(BCryptOpenAlgorithmProvider(&state_->algorithm, algorithm_of(kind), nullptr, 0)) ||
        !succeeded(BCryptGetProperty(state_->algorithm, BCRYPT_HASH_LENGTH,
                                     reinterpret_cast<PUCHAR>(&state_->length), sizeof state_->length, &written,
                                     0)) ||
        !succeeded(BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0))) {
        state_->close();
    }
}

content_digest::~content_digest() { state_->close(); }

bool content_digest::usable() const { return state_->hash != nullptr; }

bool content_digest::update(const void* bytes, std::size_t n) {
    if (!state_->hash) return false;
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (n > 0) {
        // BCryptHashData takes a ULONG count, so large buffers go in pieces of at most 2^30 bytes.
        // For example, 3 GiB makes three calls.
        const ULONG piece = n > 0x40000000u ? 0x40000000u : static_cast<ULONG>(n);
        if (!succeeded(BCryptHashData(state_->hash, const_cast<PUCHAR>(at), piece, 0))) return false;
        at += piece;
        n -= piece;
    }
    return true;
}

std::string content_digest::finish() {
    if (!state_->hash) return {};
    std::vector<unsigned char> digest(state_->length);
    const bool done = succeeded(BCryptFinishHash(state_->hash, digest.data(), state_->length, 0));
    state_->close();
    return done ? hex_of(digest.data(), digest.size()) : std::string();
}

}  // namespace os
}  // namespace brevano
