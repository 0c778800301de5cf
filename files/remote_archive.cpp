#include "files/remote_archive.h"

#include "files/file_tree.h"
#include "files/ranged_zip_io.h"
#include "files/read_zip.h"
#include "platform/http_client.h"

namespace brevano {

namespace {

// A stated answer to a request for bytes: the text of what went wrong.
std::string reply_failure(const os::http_reply& reply) {
    if (reply.status == 0) return "the connection failed: " + reply.transport_error;
    if (reply.status == 200 || (reply.status == 206 && reply.total_size == 0))
        return "the server does not answer Range requests, which listing a zip without downloading it "
               "whole needs (download it and list the file)";
    return "the server answered HTTP " + std::to_string(reply.status);
}

}  // namespace

std::string read_remote_zip(const std::string& url, kkfile_tree& tree, std::uint64_t& bytes_fetched) {
    tree.clear();
    bytes_fetched = 0;
    if (!os::http_available()) return "this build cannot read s3:// or http(s) sources";
    os::http_connection connection;
    std::string tail;
    std::uint64_t tail_cap = zip_tail_size;
    const auto collect = [&tail, &tail_cap](std::string_view bytes) {
        // a server that ignores the range sends the whole archive: stop
        if (tail.size() + bytes.size() > tail_cap) return false;
        tail.append(bytes.data(), bytes.size());
        return true;
    };
    // the last bytes, which tell the archive's size too
    os::http_request request;
    request.url = url;
    request.headers.push_back("Range: bytes=-" + std::to_string(zip_tail_size));
    os::http_reply reply = connection.get(request, collect);
    if (reply.status == 416) return "the archive is empty";
    if (reply.status != 206 || reply.total_size == 0 || tail.size() > reply.total_size) return reply_failure(reply);
    const std::uint64_t size = reply.total_size;
    std::string failure;
    ranged_zip_io io(size, size - tail.size(), std::move(tail),
                     [&](std::uint64_t first, std::uint64_t count, std::string& out) {
                         os::http_request part;
                         part.url = url;
                         part.range_first = first;
                         part.range_length = count;
                         tail_cap = count;
                         tail.clear();
                         const os::http_reply r = connection.get(part, collect);
                         if (r.status != 206 || tail.size() != count) {
                             failure = r.status == 206 ? "the server sent fewer bytes than asked for"
                                                       : reply_failure(r);
                             return false;
                         }
                         out = std::move(tail);
                         return true;
                     });
    const source_status status = read_zip_ranged(io, tree);
    bytes_fetched = io.bytes_fetched();
    if (!failure.empty()) return failure;
    if (status.code == source_code::not_zip) return "not a zip archive";
    if (!status.ok()) return "the zip archive is damaged";
    return "";
}

}  // namespace brevano
