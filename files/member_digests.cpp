/*
 * Feeds one member's bytes at a time into a content digest: start opens it, first marking any
 * unfinished member damaged; add streams bytes; finish or cut_short records a result in taken_
 * keyed by member and clears the current one.
 */
#include "files/member_digests.h"

namespace brevano {

member_digests::~member_digests() = default;

void member_digests::start(const kkfile_node* member) {
    if (member_) cut_short();
    member_ = member;
    digest_ = std::make_unique<os::content_digest>(kind_);
}

void member_digests::add(const void* bytes, std::size_t n) {
    // A failed update drops the digest, so finish records the member as unreadable.
    if (digest_ && !digest_->update(bytes, n)) digest_.reset();
}

void member_digests::finish() {
    if (!member_) return;
    file_digest d;
    if (digest_ && digest_->usable()) d.hex = digest_->finish();
    d.outcome = d.hex.empty() ? digest_outcome::unreadable : digest_outcome::digest;
    taken_[member_] = std::move(d);
    member_ = nullptr;
    digest_.reset();
}

void member_digests::cut_short() {
    if (!member_) return;
    const kkfile_node* member = member_;
    member_ = nullptr;
    digest_.reset();
    mark(member, digest_outcome::damaged);
}

void member_digests::mark(const kkfile_node* member, digest_outcome outcome) {
    file_digest d;
    d.outcome = outcome;
    taken_[member] = std::move(d);
}

}  // namespace brevano
