#!/usr/bin/env bash
# Lists a bucket of 100,000 objects in 1,000 prefixes (100 keys each, under
# 10 top folders) on a loopback S3 store (s3rver, as the tests start it)
# with the program and with `rclone lsjson -R`: wall time, CPU time (user and
# system) and peak memory (maximum resident set) of each, median of ROUNDS
# interleaved rounds (3). The program's memory per object is given whole and
# above its own run over an empty bucket (the libraries it is linked with,
# which the resident set counts, are no cost of the objects).
# The bucket is filled by parallel uploads (the store's own layout is not
# documented); that takes minutes and is not timed. rclone lists its folders
# in parallel too (--checkers CONNECTIONS, no --fast-list) and takes the
# store's dates as we do (--use-server-modtime: without it, one HEAD request
# per object for its own date field).
#
#   bench/s3_listing_vs_rclone.sh BUILD_DIR [CONNECTIONS]
set -euo pipefail
build=$(cd "$1" && pwd)
connections=${2:-8}
program=$build/dist/kbrv20
rounds=${ROUNDS:-3}
here=$(cd "$(dirname "$0")" && pwd)
servers=$here/../tests/remote/servers.py

state=$(mktemp -d)
trap 'python3 "$servers" stop "$state"; rm -rf "$state"' EXIT
python3 "$servers" start "$state"
port=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["ports"]["s3"])' "$state/ports.json")
endpoint=http://127.0.0.1:$port

python3 - "$port" <<'PY'
import concurrent.futures, sys, urllib.request
port = int(sys.argv[1])
def put(path, body=b""):
    req = urllib.request.Request("http://127.0.0.1:%d/%s" % (port, path), data=body, method="PUT",
                                 headers={"x-amz-content-sha256": "UNSIGNED-PAYLOAD"})
    urllib.request.urlopen(req).read()
put("bench")
put("empty")
# every folder holds files of its own: the store reports no folder of folders alone
keys = ["group%02d/index.txt" % g for g in range(10)]
keys += ["group%02d/prefix%04d/object%03d.bin" % (p % 10, p, k) for p in range(1000) for k in range(100)]
with concurrent.futures.ThreadPoolExecutor(16) as pool:
    list(pool.map(lambda k: put("bench/" + k, b"x" * (len(k) % 97)), keys))
print("filled: %d objects" % len(keys), file=sys.stderr)
PY

export AWS_ACCESS_KEY_ID=S3RVER AWS_SECRET_ACCESS_KEY=S3RVER
unset AWS_CA_BUNDLE AWS_PROFILE
rclone_env=(RCLONE_CONFIG=$state/none.conf RCLONE_CONFIG_LOOP_TYPE=s3 RCLONE_CONFIG_LOOP_PROVIDER=Other
            RCLONE_CONFIG_LOOP_ENDPOINT=$endpoint RCLONE_CONFIG_LOOP_ACCESS_KEY_ID=S3RVER
            RCLONE_CONFIG_LOOP_SECRET_ACCESS_KEY=S3RVER RCLONE_CONFIG_LOOP_FORCE_PATH_STYLE=true)

# one run: "seconds kilobytes cpu-seconds" of wall time, peak resident memory and CPU time
measure() {
  /usr/bin/time -f '%e %M %U %S' -o "$state/time" "$@" >/dev/null 2>"$state/err" || { cat "$state/err" >&2; exit 1; }
  read -r wall kb user system <"$state/time"
  echo "$wall $kb $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')"
}
empty=$(measure "$program" "s3://empty" --endpoint "$endpoint" -s json -o -)
ours=() theirs=()
for ((r = 0; r < rounds; r++)); do
  ours+=("$(measure "$program" "s3://bench" --endpoint "$endpoint" --connections "$connections" -s json -o -)")
  theirs+=("$(measure env "${rclone_env[@]}" rclone lsjson -R --use-server-modtime --checkers "$connections" loop:bench)")
done
python3 - "$connections" "$empty" "${ours[@]}" -- "${theirs[@]}" <<'PY'
import statistics, sys
base_kb = float(sys.argv[2].split()[1])
args = sys.argv[3:]
cut = args.index("--")
def med(runs, i):
    return statistics.median(float(r.split()[i]) for r in runs)
ours, theirs = args[:cut], args[cut + 1:]
objects = 100010
print("| program | connections | wall s (median) | CPU s | peak MB | bytes/object |")
print("|---|---|---|---|---|---|")
for name, runs in (("kbrv20 s3://", ours), ("rclone lsjson -R", theirs)):
    print("| %s | %s | %.2f | %.2f | %.1f | %.0f |" % (name, sys.argv[1], med(runs, 0), med(runs, 2),
                                                       med(runs, 1) / 1024, med(runs, 1) * 1024 / objects))
print("kbrv20 over an empty bucket: %.1f MB; above it: %.0f bytes/object" % (
    base_kb / 1024, (med(ours, 1) - base_kb) * 1024 / objects))
print("kbrv20/rclone: wall %.2f, CPU %.2f, memory %.2f" % (med(ours, 0) / med(theirs, 0),
                                                         med(ours, 2) / med(theirs, 2), med(ours, 1) / med(theirs, 1)))
PY
