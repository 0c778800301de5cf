#pragma once

// The digests of an archive's members, taken by the archive readers as the
// members' data passes (a tar stream is never read twice, nor sought back
// in): each member gets the digest its extracted file would have, or a mark.

#include <memory>

#include "files/file_digests.h"

namespace brevano {

class member_digests {
public:
    explicit member_digests(os::digest_kind kind) : kind_(kind) {}
    ~member_digests();
    member_digests(const member_digests&) = delete;
    member_digests& operator=(const member_digests&) = delete;

    os::digest_kind kind() const { return kind_; }

    // A member's data begins; a member whose data is still being fed is
    // cut short (marked damaged) first.
    void start(const kkfile_node* member);
    void add(const void* bytes, std::size_t n);
    // The member's data ended whole.
    void finish();
    // The data ended before the member's did: the member is marked damaged.
    void cut_short();
    // A member that gets a mark in place of a digest. A later member of the
    // same path replaces what an earlier one got, as extraction does.
    void mark(const kkfile_node* member, digest_outcome outcome);

    file_digests& taken() { return taken_; }

private:
    os::digest_kind kind_;
    const kkfile_node* member_ = nullptr;
    std::unique_ptr<os::content_digest> digest_;
    file_digests taken_;
};

}  // namespace brevano
