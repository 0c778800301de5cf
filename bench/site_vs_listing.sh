#!/usr/bin/env bash
# The site form against the one-file listing over one large real tree of
# empty files (made in a temporary folder, deleted afterwards): 1,000,000
# files by default, in folders of 1,000 grouped ten levels wide, and one
# folder of 20,000 files that the site pages. Both run with the default
# style (download.txt), the rounds interleaved, the median wall time of the
# rounds counting and the highest peak memory (GNU time's maximum resident
# size of the program). Prints per form: wall and CPU seconds, peak MB, time
# per entry, and the site's time per entry over the one-file listing's; then
# how many files the site has and its largest.
# Needs the built program (cmake --build build) and, from Debian, perl and
# time (GNU time). Run it with nice on a shared machine.
# Usage: bench/site_vs_listing.sh [dist folder, default build/dist] [files, default 1000000] [rounds, default 3]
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
# "big" holds 20,000 files (or a fiftieth of a small tree); the rest lie in
# folders of 1,000 files, ten to a group folder
perl -e '
    my ($top, $files) = @ARGV;
    my $big = $files >= 100000 ? 20000 : int($files / 50);
    mkdir $top; mkdir "$top/big";
    for my $i (1 .. $big) { open(my $f, ">", sprintf("%s/big/file %05d.txt", $top, $i)) or die $!; close $f; }
    my $left = $files - $big; my $d = 0;
    while ($left > 0) {
        my $group = sprintf("%s/group %03d", $top, int($d / 10)); mkdir $group;
        my $dir = sprintf("%s/folder %04d", $group, $d++); mkdir $dir;
        my $n = $left < 1000 ? $left : 1000; $left -= $n;
        for my $i (1 .. $n) { open(my $f, ">", sprintf("%s/file %04d.txt", $dir, $i)) or die $!; close $f; }
    }' "$work/tree" "$files"
entries=$(find "$work/tree" -mindepth 1 | wc -l)

# One run: "wall cpu peak-MB" of the command.
run_once() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
    awk '{ printf "%s %.2f %d\n", $1, $2 + $3, $4 / 1024 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for round in $(seq "$rounds"); do
    echo "round $round ..." >&2
    run_once "$dist/kbrv20" -q -r --one-file -o "$work/one.html" "$work/tree" >> "$work/one.runs"
    rm -f "$work/one.html"
    rm -rf "$work/site"
    run_once "$dist/kbrv20" -q --site "$work/site" "$work/tree" >> "$work/site.runs"
done
# the site of the last round stays for its figures
site_files=$(find "$work/site" -type f | wc -l)
largest=$(find "$work/site" -type f -printf '%s %P\n' | sort -n | tail -1)

echo "entries: $entries (files and folders); median of $rounds rounds; peak MB is the highest of the rounds"
printf "%-10s %8s %8s %8s %10s\n" form wall cpu "peak MB" "us/entry"
for form in one site; do
    wall=$(awk '{print $1}' "$work/$form.runs" | median)
    cpu=$(awk '{print $2}' "$work/$form.runs" | median)
    peak=$(awk '{print $3}' "$work/$form.runs" | sort -n | tail -1)
    printf "%-10s %8.2f %8.2f %8d %10.3f\n" "$([ $form = one ] && echo one-file || echo site)" "$wall" "$cpu" "$peak" \
        "$(awk "BEGIN{ print $wall * 1e6 / $entries }")"
    eval "${form}_wall=$wall ${form}_cpu=$cpu"
done
# the CPU ratio holds on a busy machine, where wall times are mostly waiting
echo "site time per entry / one-file time per entry: $(awk "BEGIN{ printf \"%.2f\", $site_wall / $one_wall }") (wall)," \
    "$(awk "BEGIN{ printf \"%.2f\", $site_cpu / $one_cpu }") (CPU)"
echo "site: $site_files files; largest: ${largest% *} bytes (${largest#* })"
