#!/usr/bin/env bash
# Lists a zip of 100,000 entries (about 36 MB) on a loopback nginx with Range
# requests and counts the bytes the server sent (its access log), against the
# size of the zip's central directory and end records. The Windows build's
# program (BUILD_DIR/dist/kbrv20.exe) runs under Wine.
#
#   bench/remote_zip_bytes.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
servers=$here/../tests/remote/servers.py
run=("$build/dist/kbrv20") out_prefix=""
if [ -f "$build/dist/kbrv20.exe" ]; then
  run=("$here/../cmake/wine_run.sh" "$build/wine" "$build/dist/kbrv20.exe") out_prefix="Z:"
fi

state=$(mktemp -d)
trap 'python3 "$servers" stop "$state"; [ -n "${KEEP:-}" ] || rm -rf "$state"' EXIT
python3 "$servers" start "$state"
port=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["ports"]["ranged"])' "$state/ports.json")

directory=$(python3 - "$state/www/big.zip" <<'PY'
import os, random, sys, zipfile
random.seed(7)
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as z:
    for n in range(100000):
        z.writestr("tree%03d/entry-%06d.bin" % (n % 1000, n), random.randbytes(240))
with zipfile.ZipFile(sys.argv[1]) as z:
    print(os.path.getsize(sys.argv[1]) - z.start_dir)
PY
)
size=$(stat -c %s "$state/www/big.zip")
log=$state/nginx-access.log
before=$(stat -c %s "$log" 2>/dev/null || echo 0)
/usr/bin/time -f '%e %U %S' -o "$state/time" \
  "${run[@]}" "http://127.0.0.1:$port/big.zip" -s json -o "$out_prefix$state/listing.json" >/dev/null
entries=$(python3 -c 'import json,sys; print(sum(not e["folder"] for e in json.load(open(sys.argv[1]))["entries"]))' \
          "$state/listing.json")
python3 - "$log" "$before" "$port" "$size" "$directory" "$entries" "$(cat "$state/time")" <<'PY'
import sys
log, before, port = sys.argv[1], int(sys.argv[2]), sys.argv[3]
size, directory, entries = int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
with open(log) as f:
    f.seek(before)
    lines = [l.split() for l in f if l.split()[0] == port]
sent = sum(int(l[2]) for l in lines)
print("| zip bytes | entries listed | directory + end records | requests | bytes fetched | over the directory |")
print("|---|---|---|---|---|---|")
print("| %d | %d | %d | %d | %d | %d (limit 131072) |" % (size, entries, directory, len(lines), sent, sent - directory))
print("wall, user, system seconds: %s" % sys.argv[7])
sys.exit(0 if entries == 100000 and sent <= directory + 131072 else 1)
PY
