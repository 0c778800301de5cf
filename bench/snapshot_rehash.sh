#!/usr/bin/env bash
# Two figures of the snapshot file (--snapshot):
# 1. A second `--checksum sha256 --snapshot` run over 2 GB in 2,000 files
#    (bench/make_download_tree.py) with 1 % of the files rewritten since the
#    first, against the first run (wall and CPU time; median of ROUNDS
#    rounds, each from a new snapshot file; the files come from the page
#    cache in every run).
# 2. The snapshot file's bytes per entry against the JSON listing of the
#    same tree (ENTRIES empty files in folders of 100, with and without
#    sha256 digests).
#
#   bench/snapshot_rehash.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
program=$build/dist/kbrv20
rounds=${ROUNDS:-3}
entries=${ENTRIES:-100000}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/files
mkdir -p "$src"
python3 "$(dirname "$0")/make_download_tree.py" "$src"
echo "files: $(find "$src" -type f | wc -l), bytes: $(du -sb "$src" | cut -f1)"
echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# wall and user+system seconds of a command (every thread of it), its
# standard output kept in $work/out. Timed around the process alone: a
# second run takes tens of milliseconds, about what a shell pipeline of
# date, time and awk around it would add.
measure() {
    python3 - "$work/out" "$@" <<'PY'
import os, subprocess, sys, time
with open(sys.argv[1], "wb") as out:
    start = time.perf_counter()
    child = subprocess.Popen(sys.argv[2:], stdout=out)
    _, _, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
print("%.4f %.4f" % (wall, usage.ru_utime + usage.ru_stime))
PY
}

(cd "$src" && find . -type f -print0 | xargs -0 cat >/dev/null)
declare -a first second
for ((i = 0; i < rounds; i++)); do
    rm -f "$work/s.db"
    # dates are whole seconds: a file written in the second a run starts is
    # read again by the next run, so the last round's changes are let age
    sleep 1
    first+=("$(measure "$program" -r --one-file --checksum sha256 --snapshot "$work/s.db" -o "$work/list.json" "$src")")
    # 1 % of the files (20, a different draw each round) rewritten with new bytes of the same size
    python3 - "$src" "$i" <<'PY'
import os, random, sys
root, seed = sys.argv[1], int(sys.argv[2])
files = sorted(os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs)
random.seed(seed)
changed = random.sample(files, len(files) // 100)
for path in changed:
    size = os.path.getsize(path)
    with open(path, "r+b") as f:
        f.write(os.urandom(min(size, 4096)))
print("changed %d files, %d bytes" % (len(changed), sum(os.path.getsize(p) for p in changed)), file=sys.stderr)
PY
    second+=("$(measure "$program" -r --one-file --checksum sha256 --snapshot "$work/s.db" -o "$work/list.json" "$src")")
    grep '^Digests' "$work/out"
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
col() { local n=$1; shift; for x in "$@"; do echo "$x" | cut -d' ' -f"$n"; done; }
w1=$(median $(col 1 "${first[@]}")); c1=$(median $(col 2 "${first[@]}"))
w2=$(median $(col 1 "${second[@]}")); c2=$(median $(col 2 "${second[@]}"))
echo
printf '%-44s wall %8.3f s   cpu %8.3f s\n' "first run --checksum sha256 --snapshot" "$w1" "$c1"
printf '%-44s wall %8.3f s   cpu %8.3f s\n' "second run, 1 % of files changed" "$w2" "$c2"
printf 'ratio second/first: wall %.3fx, cpu %.3fx (target <= 0.1x)\n' "$(echo "$w2 / $w1" | bc -l)" "$(echo "$c2 / $c1" | bc -l)"

# bytes per entry
rm -rf "$src"
many=$work/many
python3 - "$many" "$entries" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    folder = os.path.join(root, "folder%05d" % (i // 100))
    if i % 100 == 0:
        os.makedirs(folder)
    open(os.path.join(folder, "file-%07d.dat" % i), "wb").close()
PY
count=$((entries + entries / 100))
echo
echo "entries: $count ($entries files in $((entries / 100)) folders)"
for digests in "" "--checksum sha256"; do
    rm -f "$work/s.db"
    # shellcheck disable=SC2086
    "$program" -q -r --one-file $digests --snapshot "$work/s.db" -s json -o "$work/list.json" "$many"
    db=$(stat -c %s "$work/s.db"); json=$(stat -c %s "$work/list.json")
    printf '%-20s snapshot %6.1f B/entry   JSON listing %6.1f B/entry   ratio %.2f\n' \
        "${digests:-no digests}" "$(echo "$db / $count" | bc -l)" "$(echo "$json / $count" | bc -l)" \
        "$(echo "$db / $json" | bc -l)"
done
