#!/usr/bin/env bash
# Times a listing made from a file list against the same listing made from
# the local tree the list describes: 1,000,000 empty files in 1,000 folders,
# listed in one file with the default style, as
#   kbrv20 -r --one-file DIR                       (the tree itself)
#   kbrv20 --from-list rclone.json                 (rclone lsjson -R's form)
#   kbrv20 --from-list manifest.json               (an S3 Inventory: gzipped CSV parts)
# The lists are written by this script in the forms those tools write (the
# same paths, sizes and times as the tree), so that only the reading differs.
# Every command runs once per round, rounds interleaved; the median wall time
# and the highest peak memory (GNU time's maximum resident size) count, and
# each list's ratio to the tree is printed. Times in seconds, memory in MiB.
# Needs the built program, python3, gzip and GNU time (Debian's time).
# Usage: bench/file_list_vs_tree.sh [dist folder, default build/dist] [rounds, default 3] [files, default 1000000]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/build/dist}" && pwd)
rounds=${2:-3}
files=${3:-1000000}
for tool in python3 gzip /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install it)" >&2; exit 2; }
done
[ -x "$dist/kbrv20" ] || { echo "missing: $dist/kbrv20 (build first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree and both lists, made at once from one table of names.
python3 - "$work" "$files" <<'PY'
import datetime, gzip, json, os, sys
work, files = sys.argv[1], int(sys.argv[2])
folders = 1000
per = files // folders
tree = os.path.join(work, "tree")
stamp = 1700000000
def rfc3339(t):
    return datetime.datetime.fromtimestamp(t, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.000000000Z")
report = os.path.join(work, "inventory", "bucket", "config")
os.makedirs(os.path.join(report, "data"))
os.makedirs(os.path.join(report, "2024-01-01T00-00Z"))
parts = []
with open(os.path.join(work, "rclone.json"), "w") as rclone:
    rclone.write("[\n")
    first = True
    csv = None
    for f in range(folders):
        folder = "folder %04d" % f
        os.makedirs(os.path.join(tree, folder))
        if f % 100 == 0:
            if csv: csv.close()
            name = "data/part-%02d.csv.gz" % (f // 100)
            parts.append("bucket/config/" + name)
            csv = gzip.open(os.path.join(report, name), "wt", compresslevel=6)
        for i in range(per):
            name = "file %06d.%s" % (i, ("txt", "jpg", "tar.gz", "md")[i % 4])
            path = os.path.join(tree, folder, name)
            open(path, "wb").close()
            os.utime(path, (stamp + i, stamp + i))
            rel = folder + "/" + name
            rclone.write(("" if first else ",\n") + json.dumps(
                {"Path": rel, "Name": name, "Size": 0, "MimeType": "text/plain",
                 "ModTime": rfc3339(stamp + i), "IsDir": False}, separators=(",", ":")))
            first = False
            key = rel.replace("%", "%25").replace(" ", "+")
            csv.write('"bucket","%s","0","%s"\n' % (key, rfc3339(stamp + i).replace("000000000Z", "000Z")))
        os.utime(os.path.join(tree, folder), (stamp, stamp))
        rclone.write(",\n" + json.dumps({"Path": folder, "Name": folder, "Size": -1, "MimeType": "inode/directory",
                                         "ModTime": rfc3339(stamp), "IsDir": True}, separators=(",", ":")))
    csv.close()
    rclone.write("\n]\n")
with open(os.path.join(report, "2024-01-01T00-00Z", "manifest.json"), "w") as m:
    json.dump({"sourceBucket": "bucket", "destinationBucket": "arn:aws:s3:::bucket", "version": "2016-11-30",
               "fileFormat": "CSV", "fileSchema": "Bucket, Key, Size, LastModifiedDate",
               "files": [{"key": p, "size": 0, "MD5checksum": ""} for p in parts]}, m, indent=2)
PY

run() {  # label, arguments...: one timed run, "wall peak" appended to $work/label
    local label=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$dist/kbrv20" -q --utc -o "$work/$label.html" "$@" >/dev/null
    cat "$work/time" >> "$work/$label.times"
}
manifest="$work/inventory/bucket/config/2024-01-01T00-00Z/manifest.json"
for ((r = 0; r < rounds; r++)); do
    run tree -r --one-file "$work/tree"
    run rclone --from-list "$work/rclone.json"
    run inventory --from-list "$manifest"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
peak() { sort -n | tail -1; }
tree_wall=$(cut -d' ' -f1 "$work/tree.times" | median)
printf '%-10s %8s %8s %9s\n' source wall ratio "peak MiB"
for label in tree rclone inventory; do
    wall=$(cut -d' ' -f1 "$work/$label.times" | median)
    kib=$(cut -d' ' -f2 "$work/$label.times" | peak)
    printf '%-10s %8s %8.2f %9.1f\n' "$label" "$wall" "$(echo "$wall / $tree_wall" | bc -l)" "$(echo "$kib / 1024" | bc -l)"
done
# the same entries, whatever the source
cmp -s <(grep -v 'Generated\|generated' "$work/tree.html" | sed 's/tree\|rclone.json\|manifest.json/NAME/g' | wc -l) \
       <(grep -v 'Generated\|generated' "$work/rclone.html" | sed 's/tree\|rclone.json\|manifest.json/NAME/g' | wc -l) ||
    echo "note: the listings of the tree and of the rclone list differ in length" >&2
