/*
 * Digests files and describes the results. Digest kinds map to and from their names and to a
 * sums-file name, and an outcome turns into listing text. digest_of_file reads one file in 1 MiB
 * chunks and, at the end, checks it against the size and time it was listed with.
 * digest_tree_files gathers a tree's valid files, takes known digests as they are, and spreads the
 * rest over threads. The threads share an atomic job index and the result map, and a mutex guards
 * the map.
 */
#include "files/file_digests.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "files/value_text.h"
#include "platform/os_calls.h"

namespace brevano {

std::optional<os::digest_kind> digest_kind_named(const std::string& name) {
    std::string lower(name);
    // Lower-cases through unsigned char so bytes above 127 stay in range; "SHA256" gives sha256,
    // while "sha-256" gives none.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "sha256") return os::digest_kind::sha256;
    if (lower == "sha1") return os::digest_kind::sha1;
    if (lower == "md5") return os::digest_kind::md5;
    return std::nullopt;
}

const char* digest_kind_name(os::digest_kind kind) {
    switch (kind) {
    case os::digest_kind::sha1: return "sha1";
    case os::digest_kind::md5: return "md5";
    // sha256 falls out of the switch, so any value outside the three cases is also named sha256.
    case os::digest_kind::sha256: break;
    }
    return "sha256";
}

const char* sums_file_name(os::digest_kind kind) {
    switch (kind) {
    case os::digest_kind::sha1: return "SHA1SUMS";
    case os::digest_kind::md5: return "MD5SUMS";
    case os::digest_kind::sha256: break;
    }
    return "SHA256SUMS";
}

std::string digest_text(const file_digest& d) {
    switch (d.outcome) {
    case digest_outcome::digest: return d.hex;
    case digest_outcome::vanished: return "(vanished)";
    case digest_outcome::changed: return "(changed while read)";
    case digest_outcome::damaged: return "(damaged)";
    case digest_outcome::no_data: return "(no data stored)";
    case digest_outcome::sparse: return "(sparse)";
    case digest_outcome::encrypted: return "(encrypted)";
    case digest_outcome::unsupported: return "(compression not supported)";
    // Leaving the switch makes unreadable, and any unlisted value, "(unreadable)".
    case digest_outcome::unreadable: break;
    }
    return "(unreadable)";
}

bool digest_failed(digest_outcome outcome) {
    switch (outcome) {
    case digest_outcome::digest:
    case digest_outcome::no_data:
    case digest_outcome::sparse:
    case digest_outcome::encrypted:
    // The kinds of member that simply have no digest; unreadable, vanished, changed and damaged
    // count as failures.
    case digest_outcome::unsupported: return false;
    default: return true;
    }
}

namespace {

// Whether the file at path is still as it was listed.
bool unchanged(const std::string& path, std::uint64_t size, std::int64_t time) {
    os::entry_info now;
    // A failed lookup, a folder now in its place, or any difference in size or time all count as
    // changed.
    return os::lookup(path, now) && !now.is_folder && now.size == size && now.time == time;
}

file_digest outcome_only(digest_outcome outcome) {
    file_digest d;
    d.outcome = outcome;
    return d;
}

}  // namespace

file_digest digest_of_file(const std::string& path, os::digest_kind kind, std::uint64_t size, std::int64_t time) {
    os::open_request request;
    request.access = os::file_access::read;
    const os::handle file = os::open_file(path, request);
    // The open failed; a lookup tells a file that is there but unreadable from one that is gone.
    if (file == os::invalid_handle) {
        os::entry_info there;
        return outcome_only(os::lookup(path, there) ? digest_outcome::unreadable : digest_outcome::vanished);
    }
    os::content_digest digest(kind);
    std::vector<unsigned char> buffer(1 << 20);
    std::uint64_t total = 0;
    // A digest that cannot be used skips the read loop and is reported as unreadable.
    bool failed = !digest.usable();
    while (!failed) {
        const int n = os::read_file(file, buffer.data(), static_cast<int>(buffer.size()));
        // A negative answer marks a failure; zero ends the loop as the end of the file.
        if (n < 0) failed = true;
        if (n <= 0) break;
        total += static_cast<std::uint64_t>(n);
        failed = !digest.update(buffer.data(), static_cast<std::size_t>(n));
    }
    os::close_file(file);
    if (failed) return outcome_only(digest_outcome::unreadable);
    // Both the bytes read and the file's state afterwards must match the listing. For example, a
    // file listed at 100 bytes that gives 120 is changed if it still exists and vanished if not.
    if (total != size || !unchanged(path, size, time)) {
        os::entry_info there;
        return outcome_only(os::lookup(path, there) ? digest_outcome::changed : digest_outcome::vanished);
    }
    file_digest d;
    d.hex = digest.finish();
    // An empty result from finish is reported as unreadable.
    d.outcome = d.hex.empty() ? digest_outcome::unreadable : digest_outcome::digest;
    return d;
}

file_digests digest_tree_files(const kkfile_tree& tree, const std::string& folder, os::digest_kind kind,
                               const std::function<bool()>& stop, const file_digests* known) {
    struct job {
        const kkfile_node* node;
        std::string path;
    };
    std::vector<job> jobs;
    file_digests digests;
    for (const kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
        if (n->is_folder || !n->valid) continue;
        if (known) {
            const auto found = known->find(n);
            // Only a real digest is reused; a file that got a mark before is read again.
            if (found != known->end() && found->second.outcome == digest_outcome::digest) {
                digests.emplace(n, found->second);
                continue;
            }
        }
        std::string path = text_of(n->name);
        // Each ancestor's name is put in front, up to the top. A node c under b under a gives
        // "a\b\c", which is then appended to folder.
        for (const kkfile_node* a = n->parent(); a; a = a->parent()) path = text_of(a->name) + "\\" + path;
        jobs.push_back({n, folder + path});
    }
    // the largest first, so that no core is left with one big file at the end
    std::stable_sort(jobs.begin(), jobs.end(), [](const job& a, const job& b) { return a.node->size > b.node->size; });

    std::mutex guard;
    // Each thread claims the next index by incrementing it, so no job is read twice.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < jobs.size();) {
            // Checked before each file. A file already being read is finished, and unread jobs are
            // missing from the result.
            if (stop && stop()) return;
            const job& j = jobs[i];
            file_digest d = digest_of_file(j.path, kind, j.node->size, j.node->time);
            // The lock covers only the insertion; the reading itself runs unlocked in parallel.
            const std::lock_guard<std::mutex> hold(guard);
            digests.emplace(j.node, std::move(d));
        }
    };
    // hardware_concurrency may answer 0, which is raised to 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread also works, so one helper fewer than min(cores, jobs). For example, 8
    // cores and 3 jobs give 2 helpers, and 0 jobs give none.
    const std::size_t helpers = std::min<std::size_t>(cores, jobs.size()) > 0 ? std::min<std::size_t>(cores, jobs.size()) - 1 : 0;
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < helpers; ++k) threads.emplace_back(work);
    work();
    // Joined before returning, because work captures jobs, digests and the mutex by reference.
    for (std::thread& t : threads) t.join();
    return digests;
}

}  // namespace brevano
