#!/usr/bin/env python3
"""An object store that misbehaves on purpose, on 127.0.0.1 only: each
bucket name is one fault. Usage: faulty_store.py PORT"""
import http.server
import sys
import urllib.parse

HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'


def listing(keys, truncated=False, token=None, prefixes=(), encoded=False):
    parts = [HEAD, "<ListBucketResult>"]
    if encoded:
        parts.append("<EncodingType>url</EncodingType>")
    parts.append("<IsTruncated>%s</IsTruncated>" % ("true" if truncated else "false"))
    if token:
        parts.append("<NextContinuationToken>%s</NextContinuationToken>" % token)
    for key, size in keys:
        parts.append("<Contents><Key>%s</Key><LastModified>2024-02-29T12:34:56.000Z</LastModified>"
                     "<Size>%d</Size></Contents>" % (key, size))
    for p in prefixes:
        parts.append("<CommonPrefixes><Prefix>%s</Prefix></CommonPrefixes>" % p)
    parts.append("</ListBucketResult>")
    return "".join(parts).encode()


def error(code, message):
    return (HEAD + "<Error><Code>%s</Code><Message>%s</Message></Error>" % (code, message)).encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    tries = {}

    def log_message(self, *args):
        pass

    def send(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        bucket = url.path.strip("/").split("/")[0]
        query = urllib.parse.parse_qs(url.query)
        prefix = query.get("prefix", [""])[0]
        token = query.get("continuation-token", [""])[0]
        if self.headers.get("x-amz-content-sha256") is None:
            return self.send(400, error("InvalidRequest", "no content digest"))
        if bucket == "forbidden":
            return self.send(403, error("AccessDenied", "Access Denied"))
        if bucket == "missing":
            return self.send(404, error("NoSuchBucket", "The specified bucket does not exist"))
        if bucket == "busy":
            return self.send(503, error("SlowDown", "Please reduce your request rate."))
        if bucket == "flaky":
            # busy twice, then answers: retries get there
            n = Handler.tries.get(bucket, 0)
            Handler.tries[bucket] = n + 1
            if n < 2:
                return self.send(500, error("InternalError", "We encountered an internal error."))
            return self.send(200, listing([("one.txt", 3)]))
        if bucket == "cut":
            return self.send(200, listing([("a.txt", 1), ("b.txt", 2)])[:-40])
        if bucket == "notxml":
            return self.send(200, b"<html><body>hello</body></html>")
        if bucket == "endless":
            # a new page always, the same keys on every one
            return self.send(200, listing([("a.txt", 1)], truncated=True, token="t" + str(len(token))))
        if bucket == "sametoken":
            return self.send(200, listing([("k%d.txt" % len(token), 1)], truncated=True, token="again"))
        if bucket == "notoken":
            return self.send(200, listing([("a.txt", 1)], truncated=True))
        if bucket == "dropped":
            # promises more than it sends, then hangs up
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(listing([("a.txt", 1)])[:50])
            self.wfile.flush()
            self.close_connection = True
            return
        if bucket == "odd":
            # keys that look like paths that leave the folder, or hold
            # bytes a path cannot: all data, sent URL-encoded
            if prefix == "":
                keys = [("..%2F..%2Fetc%2Fpasswd", 1), ("%2Fabs", 2), ("back%5Cslash", 3),
                        ("tab%09and%0Anewline", 4), ("amp%26lt%3B%3E%22%27", 5), ("sp+ace", 6)]
                return self.send(200, listing(keys, prefixes=["dir%2F"], encoded=True))
            return self.send(200, listing([("dir%2F..%2Fx", 7)], encoded=True))
        if bucket == "paged":
            # three pages
            pages = {"": ([("p1.txt", 1)], "second"), "second": ([("p2.txt", 2)], "third"),
                     "third": ([("p3.txt", 3)], None)}
            keys, nxt = pages[token]
            return self.send(200, listing(keys, truncated=nxt is not None, token=nxt))
        return self.send(404, error("NoSuchBucket", "no such bucket"))


if __name__ == "__main__":
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
    server.serve_forever()
