/*
 * Computes a SHA-1, MD5 or SHA-256 digest through OpenSSL's EVP interface. The context is made at
 * construction, fed by update, and freed by finish, which answers hex text.
 */
#include "platform/content_digest.h"

#include <openssl/evp.h>

namespace brevano {
namespace os {

struct content_digest::state {
    EVP_MD_CTX* context = nullptr;
};

namespace {

const EVP_MD* algorithm_of(digest_kind kind) {
    switch (kind) {
    case digest_kind::sha1: return EVP_sha1();
    case digest_kind::md5: return EVP_md5();
    case digest_kind::sha256: break;
    }
    // Any kind other than sha1 or md5 gets SHA-256.
    return EVP_sha256();
}

}  // namespace

content_digest::content_digest(digest_kind kind) : state_(new state) {
    state_->context = EVP_MD_CTX_new();
    if (state_->context && EVP_DigestInit_ex(state_->context, algorithm_of(kind), nullptr) != 1) {
        // A failed init leaves no context, so usable() is false and update and finish do nothing.
        EVP_MD_CTX_free(state_->context);
        state_->context = nullptr;
    }
}

content_digest::~content_digest() { EVP_MD_CTX_free(state_->context); }

bool content_digest::usable() const { return state_->context != nullptr; }

bool content_digest::update(const void* bytes, std::size_t n) {
    return state_->context && EVP_DigestUpdate(state_->context, bytes, n) == 1;
}

std::string content_digest::finish() {
    if (!state_->context) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool done = EVP_DigestFinal_ex(state_->context, digest, &length) == 1;
    EVP_MD_CTX_free(state_->context);
    // After finish, update answers false and a second finish answers empty.
    state_->context = nullptr;
    return done ? hex_of(digest, length) : std::string();
}

}  // namespace os
}  // namespace brevano
