#!/usr/bin/env bash
# Times kbrv20 against the usual tools on one large tree: 100,000 files in
# 1,000 folders (names with blanks, several extensions, 0 to 3,000 bytes) and
# its zip and tar.gz, with the default style (download.txt). Every command
# runs once per round, the rounds interleaved, and the median of the rounds
# counts, so that the ratios compare like with like on a busy machine:
#   one listing file for the whole tree   vs  tree -H . -s -D -o FILE
#   one listing file per folder           vs  the one-file listing
#   the zip listing                       vs  unzip -l
#   the tar.gz listing                    vs  tar tzvf
# The tar.gz listing runs with its own temporary folder, watched for files.
# With --growth, lists trees of 10,000, 100,000 and 1,000,000 empty files
# instead (each tree made, listed the given number of rounds, and deleted):
# the median wall and CPU time, the highest peak, each per file, and how far
# each count lies from the straight line that fits all three best in
# relative terms (a fixed cost of start-up plus a cost per file), in percent
# of its value.
# Needs the built program (cmake --build build) and, from Debian, the packages
# tree, zip, unzip, tar, gzip, time (GNU time) and perl. Times are in seconds.
# Usage: bench/listing_vs_peers.sh [--growth] [dist folder, default build/dist] [rounds, default 5]
set -euo pipefail
growth=0
if [ "${1:-}" = "--growth" ]; then growth=1; shift; fi
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/build/dist}" && pwd)
rounds=${2:-5}
for tool in tree zip unzip tar gzip perl /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install it)" >&2; exit 2; }
done
[ -x "$dist/kbrv20" ] || { echo "missing: $dist/kbrv20 (build first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

settings() {  # file, source kind, path, save, one file
    cat > "$1" <<SETTINGS
<source>$2</source><path>$3</path><save>$4</save><format>download.txt</format>
<mask>*</mask><skip_files>index.html</skip_files><folder_include>*</folder_include>
<subfolders>1</subfolders><subfolders_in_one_file>$5</subfolders_in_one_file>
<order_files>1</order_files><date_format>%Y-%m-%d %H:%M</date_format><show_folders>1</show_folders>
<show_summary>1</show_summary><image_dir>images</image_dir>
SETTINGS
}

# One run: "wall cpu peak-MB" of the command, run in folder $1.
run_once() {
    local dir=$1; shift
    (cd "$dir" && /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>&1) || true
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
settings "$work/each.txt" 0 "$work/tree" "index.html" 0
settings "$work/zip.txt" 1 "$work/tree.zip" "$work/zip.html" 1
settings "$work/targz.txt" 1 "$work/tree.tar.gz" "$work/targz.html" 1
mkdir "$work/tmp"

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

names=(one tree each zip unzip targz tar)
for round in $(seq "$rounds"); do
    echo "round $round of $rounds ..." >&2
    run_once "$dist" ./kbrv20 "$work/one.txt" >> "$work/one.runs"
    run_once "$work/tree" tree -H . -s -D -o "$work/tree.html" >> "$work/tree.runs"
    run_once "$dist" ./kbrv20 "$work/each.txt" >> "$work/each.runs"
    run_once "$dist" ./kbrv20 "$work/zip.txt" >> "$work/zip.runs"
    run_once "$work" unzip -l tree.zip >> "$work/unzip.runs"
    targz_watched >> "$work/targz.runs"
    run_once "$work" tar tzvf tree.tar.gz >> "$work/tar.runs"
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
row "folder, one file (download.txt)" one "tree -H . -s -D" tree "<=0.5"
row "folder, one file per folder" each "one-file listing" one "<=1.0"
row "zip archive" zip "unzip -l" unzip "<=1.0"
row "tar.gz archive" targz "tar tzvf" tar "<=1.0"
echo "files seen in the temporary folder during the tar.gz listing: $(sort -n "$work/tmp-files" | tail -1)"
