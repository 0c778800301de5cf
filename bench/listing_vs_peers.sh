#!/usr/bin/env bash
# Times kbrv20 against the usual tools on one large tree: 100,000 files in
# 1,000 folders (names with blanks, several extensions, 0 to 3,000 bytes) and
# its zip and tar.gz, with the default style (download.txt), and on
# /usr/share as it is. Every command runs once per round, the rounds
# interleaved, and the median of the rounds counts, so that the ratios
# compare like with like on a busy machine:
#   one listing file for the whole tree   vs  tree -H . -s -D, to a file (-o FILE) and to /dev/null
#   the same with the mask file*          vs  the listing with the mask *, and vs tree
#   one listing file per folder           vs  the one-file listing
#   the zip listing                       vs  unzip -l, to a file and to /dev/null
#   the tar.gz listing                    vs  tar tzvf, to a file and to /dev/null
#   /usr/share in one file                vs  tree -H . -s -D there, to a file and to /dev/null
#   find -printf '%p %s %T@\n' (the floor of a walk that stats every entry)  vs  tree -H, to /dev/null
# The CPU time is user + system time of the whole process (every thread), as
# GNU time reports it; "cpu x" is the ratio the goals are set in, "wall x"
# counts a second core too.
# The tar.gz listing runs with its own temporary folder, watched for files.
# With --growth, lists trees of 10,000, 100,000 and 1,000,000 empty files
# instead (each tree made, listed the given number of rounds, and deleted):
# the median wall and CPU time, the highest peak, each per file, and how far
# each count lies from the straight line that fits all three best in
# relative terms (a fixed cost of start-up plus a cost per file), in percent
# of its value.
# Needs the built program (cmake --build build) and, from Debian, the packages
# tree, zip, unzip, tar, gzip, findutils, time (GNU time) and perl. Times are
# in seconds. SHARE=folder lists another folder than /usr/share (SHARE= none).
# Usage: bench/listing_vs_peers.sh [--growth] [dist folder, default build/dist] [rounds, default 5]
set -euo pipefail
growth=0
if [ "${1:-}" = "--growth" ]; then growth=1; shift; fi
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/build/dist}" && pwd)
rounds=${2:-5}
for tool in tree zip unzip tar gzip find perl /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install it)" >&2; exit 2; }
done
[ -x "$dist/kbrv20" ] || { echo "missing: $dist/kbrv20 (build first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

settings() {  # file, source kind, path, save, one file[, mask]
    cat > "$1" <<SETTINGS
<source>$2</source><path>$3</path><save>$4</save><format>download.txt</format>
<mask>${6:-*}</mask><skip_files>index.html</skip_files><folder_include>*</folder_include>
<subfolders>1</subfolders><subfolders_in_one_file>$5</subfolders_in_one_file>
<order_files>1</order_files><date_format>%Y-%m-%d %H:%M</date_format><show_folders>1</show_folders>
<show_summary>1</show_summary><image_dir>images</image_dir>
SETTINGS
}

# One run: "wall cpu peak-MB" of the command, run in folder $1, its output
# going to /dev/null.
run_once() {
    local dir=$1; shift
    run_to /dev/null "$dir" "$@"
}

# The same with the command's output going to the file $1 (replaced each run).
run_to() {
    local out=$1 dir=$2; shift 2
    (cd "$dir" && /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$out" 2>/dev/null) || true
    awk '{ printf "%s %.2f %d\n", $1, $2 + $3, $4 / 1024 }' "$work/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk "BEGIN{ if ($2 > 0) printf \"%.2f\", $1 / $2; else print \"-\" }"; }

if [ "$growth" = 1 ]; then
    for count in 10000 100000 1000000; do
        folders=$((count / 1000))
        echo "making $count files ..." >&2
        perl -e '
            my ($top, $folders) = @ARGV; mkdir $top;
            for my $d (1 .. $folders) {
                my $dir = sprintf("%s/folder %04d", $top, $d); mkdir $dir;
                for my $i (1 .. 1000) { open(my $f, ">", sprintf("%s/file %04d.txt", $dir, $i)) or die $!; close $f; }
            }' "$work/g$count" "$folders"
        settings "$work/g$count.txt" 0 "$work/g$count" "$work/g$count.html" 1
        for round in $(seq "$rounds"); do
            run_once "$dist" ./kbrv20 "$work/g$count.txt" >> "$work/g$count.runs"
        done
        rm -rf "$work/g$count" "$work/g$count.html"
        echo "$count $(awk '{print $1}' "$work/g$count.runs" | median) $(awk '{print $2}' "$work/g$count.runs" | median)" \
            "$(awk '{print $3}' "$work/g$count.runs" | sort -n | tail -1)" >> "$work/growth"
    done
    echo "median of $rounds rounds; peak MB is the highest of the rounds;" \
        "off line: distance from the line a + b x count that fits best in relative terms, in % of the value"
    awk '
        { n[NR] = $1; for (k = 2; k <= 4; ++k) v[k, NR] = $k }
        END {
            for (k = 2; k <= 4; ++k) {
                # weighted by 1 / value^2: the fit keeps the relative distances small
                sw = sx = sy = sxx = sxy = 0
                for (i = 1; i <= NR; ++i) {
                    w = v[k, i] > 0 ? 1 / (v[k, i] * v[k, i]) : 1
                    sw += w; sx += w * n[i]; sy += w * v[k, i]; sxx += w * n[i] * n[i]; sxy += w * n[i] * v[k, i]
                }
                b[k] = (sw * sxy - sx * sy) / (sw * sxx - sx * sx); a[k] = (sy - b[k] * sx) / sw
            }
            printf "%-9s %7s %7s %8s %8s %8s   %s\n", "files", "wall", "cpu", "peak MB", "us/file", "KB/file",
                "off line % (wall cpu peak)"
            for (i = 1; i <= NR; ++i) {
                printf "%-9d %7.2f %7.2f %8d %8.2f %8.3f", n[i], v[2, i], v[3, i], v[4, i], v[2, i] * 1e6 / n[i],
                    v[4, i] * 1024 / n[i]
                printf "  "
                for (k = 2; k <= 4; ++k) {
                    fit = a[k] + b[k] * n[i]
                    printf " %6.1f", (v[k, i] > 0 ? 100 * (v[k, i] - fit) / v[k, i] : 0)
                }
                printf "\n"
            }
            printf "per file on the line: wall %.2f us, cpu %.2f us, memory %.3f KB; fixed: %.2f s, %.2f s, %.1f MB\n",
                b[2] * 1e6, b[3] * 1e6, b[4] * 1024, a[2], a[3], a[4]
        }' "$work/growth"
    exit 0
fi

echo "building the tree in $work ..." >&2
perl -e '
    my ($top) = @ARGV;
    my @ext = ("txt", "jpg", "pdf", "html", "tar.gz", "c", "md", "png", "mp3", "zip");
    my $n = 0;
    sub files { my ($dir, $count) = @_;
        for my $i (1 .. $count) {
            my $e = $ext[$n % @ext];
            my $size = ($n * 7919) % 3001;
            open(my $f, ">", sprintf("%s/file %06d of part.%s", $dir, $n, $e)) or die $!;
            print $f "x" x $size; close $f; $n++;
        }
    }
    mkdir $top;
    for my $g (1 .. 40) {
        my $gd = sprintf("%s/Group %02d", $top, $g); mkdir $gd; files($gd, 100);
        for my $p (1 .. 24) {
            my $pd = sprintf("%s/Part %02d", $gd, $p); mkdir $pd; files($pd, 100);
        }
    }' "$work/tree"
(cd "$work" && zip -qr tree.zip tree && tar cf - tree | gzip -c > tree.tar.gz)

settings "$work/one.txt" 0 "$work/tree" "$work/one.html" 1
settings "$work/mask.txt" 0 "$work/tree" "$work/mask.html" 1 'file*'
settings "$work/each.txt" 0 "$work/tree" "index.html" 0
settings "$work/zip.txt" 1 "$work/tree.zip" "$work/zip.html" 1
settings "$work/targz.txt" 1 "$work/tree.tar.gz" "$work/targz.html" 1
mkdir "$work/tmp"
share=${SHARE-/usr/share}
[ "$share" = none ] && share=
[ -n "$share" ] && settings "$work/share.txt" 0 "$share" "$work/share.html" 1

# The tar.gz listing, noting the most files its temporary folder held.
targz_watched() {
    (cd "$dist" && TMPDIR="$work/tmp" /usr/bin/time -f "%e %U %S %M" -o "$work/time" ./kbrv20 "$work/targz.txt" \
        >/dev/null 2>&1) &
    local pid=$! most=0 now
    while kill -0 "$pid" 2>/dev/null; do
        now=$(find "$work/tmp" -mindepth 1 | wc -l)
        [ "$now" -gt "$most" ] && most=$now
        sleep 0.02
    done
    wait "$pid" || true
    echo "$most" >> "$work/tmp-files"
    awk '{ printf "%s %.2f %d\n", $1, $2 + $3, $4 / 1024 }' "$work/time"
}

names=(one tree treenull mask each zip unzip unzipfile targz tar tarfile find)
[ -n "$share" ] && names+=(share sharetree sharenull)
for round in $(seq "$rounds"); do
    echo "round $round of $rounds ..." >&2
    run_once "$dist" ./kbrv20 "$work/one.txt" >> "$work/one.runs"
    run_once "$work/tree" tree -H . -s -D -o "$work/tree.html" >> "$work/tree.runs"
    run_once "$work/tree" tree -H . -s -D >> "$work/treenull.runs"
    run_once "$dist" ./kbrv20 "$work/mask.txt" >> "$work/mask.runs"
    run_once "$dist" ./kbrv20 "$work/each.txt" >> "$work/each.runs"
    run_once "$dist" ./kbrv20 "$work/zip.txt" >> "$work/zip.runs"
    run_once "$work" unzip -l tree.zip >> "$work/unzip.runs"
    run_to "$work/peer.out" "$work" unzip -l tree.zip >> "$work/unzipfile.runs"
    targz_watched >> "$work/targz.runs"
    run_once "$work" tar tzvf tree.tar.gz >> "$work/tar.runs"
    run_to "$work/peer.out" "$work" tar tzvf tree.tar.gz >> "$work/tarfile.runs"
    run_once "$work/tree" find . -printf '%p %s %T@\n' >> "$work/find.runs"
    if [ -n "$share" ]; then
        run_once "$dist" ./kbrv20 "$work/share.txt" >> "$work/share.runs"
        run_once "$share" tree -H . -s -D -o "$work/sharetree.html" >> "$work/sharetree.runs"
        run_once "$share" tree -H . -s -D >> "$work/sharenull.runs"
    fi
done
declare -A wall cpu mem
for n in "${names[@]}"; do
    wall[$n]=$(awk '{print $1}' "$work/$n.runs" | median)
    cpu[$n]=$(awk '{print $2}' "$work/$n.runs" | median)
    mem[$n]=$(awk '{print $3}' "$work/$n.runs" | sort -n | tail -1)
done

row() {  # listing, its key, peer, its key, goal
    printf "%-32s %6s %6s %7s   %-18s %6s %6s %7s %6s %6s %6s\n" "$1" "${wall[$2]}" "${cpu[$2]}" "${mem[$2]}" \
        "$3" "${wall[$4]}" "${cpu[$4]}" "${mem[$4]}" "$(ratio "${wall[$2]}" "${wall[$4]}")" \
        "$(ratio "${cpu[$2]}" "${cpu[$4]}")" "$5"
}
echo "median of $rounds interleaved rounds; peak MB is the highest of the rounds"
printf "%-32s %6s %6s %7s   %-18s %6s %6s %7s %6s %6s %6s\n" listing wall cpu "peak MB" peer wall cpu "peak MB" \
    "wall x" "cpu x" goal
row "folder, one file (download.txt)" one "tree -H -o FILE" tree "<=0.5"
row "folder, one file (download.txt)" one "tree -H >/dev/null" treenull "<=0.5"
row "folder, one file, mask file*" mask "listing, mask *" one "<=1.03"
row "folder, one file, mask file*" mask "tree -H -o FILE" tree "<=0.5"
row "folder, one file per folder" each "one-file listing" one "<=1.0"
row "zip archive" zip "unzip -l >/dev/null" unzip "<=1.0"
row "zip archive" zip "unzip -l >FILE" unzipfile "<=1.0"
row "tar.gz archive" targz "tar tzvf >/dev/null" tar "<=1.0"
row "tar.gz archive" targz "tar tzvf >FILE" tarfile "<=1.0"
row "find -printf (floor of a walk)" find "tree -H >/dev/null" treenull "-"
if [ -n "$share" ]; then
    row "$share, one file" share "tree -H -o FILE" sharetree "<=0.5"
    row "$share, one file" share "tree -H >/dev/null" sharenull "<=0.5"
    echo "entries below $share: $(find "$share" 2>/dev/null | wc -l)"
fi
echo "files seen in the temporary folder during the tar.gz listing: $(sort -n "$work/tmp-files" | tail -1)"
