#!/usr/bin/env bash
# The changes between two snapshots of one large real tree against the
# one-file listing of that tree. The tree (1,000,000 empty files by default,
# in folders of 1,000 grouped ten to a folder, made in a temporary folder and
# deleted afterwards) is snapshotted, then 1 % of its files change (a third
# grow, a third are touched, the rest are renamed, removed or added), and it
# is snapshotted again. Then, the rounds interleaved: `kbrv20 -r --one-file`
# of the changed tree, and `kbrv20 --changes OLD.db NEW.db`. Prints per run
# the median wall and CPU seconds and the highest peak memory (GNU time's
# maximum resident size), and the ratios of changes to listing.
# The snapshots are written by the program itself (--snapshot); the time
# each took is printed too.
# Needs the built program, perl and time (GNU time) from Debian.
# Run it with nice on a shared machine.
# Usage: bench/changes_vs_listing.sh [dist folder, default build/dist] [files, default 1000000] [rounds, default 3]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/build/dist}" && pwd)
files=${2:-1000000}
rounds=${3:-3}
for tool in perl /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install it)" >&2; exit 2; }
done
[ -x "$dist/kbrv20" ] || { echo "missing: $dist/kbrv20 (build first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "making $files files ..." >&2
perl -e '
    my ($top, $files) = @ARGV;
    mkdir $top; my $left = $files; my $d = 0;
    while ($left > 0) {
        my $group = sprintf("%s/group %03d", $top, int($d / 10)); mkdir $group;
        my $dir = sprintf("%s/folder %04d", $group, $d++); mkdir $dir;
        my $n = $left < 1000 ? $left : 1000; $left -= $n;
        for my $i (1 .. $n) { open(my $f, ">", sprintf("%s/file %04d.txt", $dir, $i)) or die $!; close $f; }
    }' "$work/tree" "$files"

# Writes a snapshot of the tree into the file named, with the program's own
# --snapshot (its listing goes to a scratch file).
snapshot() {
    "$dist/kbrv20" -q -r --one-file --snapshot "$1" -o "$work/scratch.html" "$work/tree"
    rm -f "$work/scratch.html"
}

echo "snapshot before ..." >&2
snapshot_wall() {
    local start end
    start=$(date +%s.%N)
    snapshot "$1"
    end=$(date +%s.%N)
    awk "BEGIN { printf \"%.2f\", $end - $start }"
}
old_wall=$(snapshot_wall "$work/old.db")
echo "changing 1 % of the files ..." >&2
perl -e '
    my ($top, $files) = @ARGV; my $every = 100; my $k = 0; my $changed = 0;
    for my $g (glob("\"$top/group *\"")) { for my $d (glob("\"$g/folder *\"")) { for my $f (glob("\"$d/file *\"")) {
        next if ++$k % $every; my $what = $changed++ % 6;
        if ($what < 2) { open(my $h, ">>", $f) or die; print $h "grown\n"; close $h; }
        elsif ($what < 4) { utime(undef, time + 3600, $f); }
        elsif ($what == 4) { rename($f, "$f.moved") or die; }
        else { unlink($f) or die; open(my $h, ">", "$d/added $k.txt") or die; close $h; }
    } } }
    print STDERR "changed $changed files\n";' "$work/tree" "$files"
echo "snapshot after ..." >&2
new_wall=$(snapshot_wall "$work/new.db")
entries=$(find "$work/tree" -mindepth 1 | wc -l)

# One run: "wall cpu peak-MB" of the command.
run_once() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
    awk '{ printf "%s %.2f %d\n", $1, $2 + $3, $4 / 1024 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for round in $(seq "$rounds"); do
    echo "round $round ..." >&2
    run_once "$dist/kbrv20" -q -r --one-file -o "$work/one.html" "$work/tree" >> "$work/listing.runs"
    rm -f "$work/one.html"
    run_once "$dist/kbrv20" -q --changes "$work/old.db" -o "$work/changes.html" "$work/new.db" >> "$work/changes.runs"
done
"$dist/kbrv20" -q --changes "$work/old.db" -s changes_json -o "$work/changes.json" "$work/new.db" || true
totals=$(grep -o '"totals": {[^}]*}' "$work/changes.json" || echo "no totals")

echo "entries: $entries (files and folders); median of $rounds rounds; peak MB is the highest of the rounds"
echo "changes found: $totals"
printf "%-10s %8s %8s %8s\n" run wall cpu "peak MB"
for run in listing changes; do
    wall=$(awk '{print $1}' "$work/$run.runs" | median)
    cpu=$(awk '{print $2}' "$work/$run.runs" | median)
    peak=$(awk '{print $3}' "$work/$run.runs" | sort -n | tail -1)
    printf "%-10s %8.2f %8.2f %8d\n" "$run" "$wall" "$cpu" "$peak"
    eval "${run}_wall=$wall ${run}_cpu=$cpu"
done
echo "changes / listing: wall $(awk "BEGIN{ printf \"%.2f\", $changes_wall / $listing_wall }"), cpu $(awk "BEGIN{ printf \"%.2f\", $changes_cpu / $listing_cpu }")"
echo "snapshot files (kbrv20 --snapshot, with its one-file listing): $(stat -c %s "$work/old.db") and $(stat -c %s "$work/new.db") bytes, written in $old_wall s and $new_wall s"
