#!/usr/bin/env bash
# Times kbrv20 against the usual tools on one large tree: 100,000 files in
# 1,000 folders (names with blanks, several extensions, 0 to 3,000 bytes) and
# its zip, tar and tar.gz. Prints wall time, peak memory and the ratios:
#   one listing file for the whole tree   vs  tree -H . -s -D
#   one listing file per folder           vs  the one-file listing
#   the zip listing                       vs  unzip -l
#   the tar.gz listing                    vs  tar tzvf
# Needs the built program (cmake --build build) and, from Debian, the packages
# tree, zip, unzip, tar, gzip, time (GNU time) and perl. Times are in seconds.
# Usage: bench/listing_vs_peers.sh [dist folder, default build/dist] [runs, default 3]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/build/dist}" && pwd)
runs=${2:-3}
for tool in tree zip unzip tar gzip perl /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install it)" >&2; exit 2; }
done
[ -x "$dist/kbrv20" ] || { echo "missing: $dist/kbrv20 (build first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
(cd "$work" && zip -qr tree.zip tree && tar cf tree.tar tree && gzip -c tree.tar > tree.tar.gz)

settings() {  # file, source kind, path, save, one file
    cat > "$1" <<SETTINGS
<source>$2</source><path>$3</path><save>$4</save><format>download.txt</format>
<mask>*</mask><skip_files>index.html</skip_files><folder_include>*</folder_include>
<subfolders>1</subfolders><subfolders_in_one_file>$5</subfolders_in_one_file>
<order_files>1</order_files><date_format>%Y-%m-%d %H:%M</date_format><show_folders>1</show_folders>
<show_summary>1</show_summary><image_dir>images</image_dir>
SETTINGS
}
settings "$work/one.txt" 0 "$work/tree" "$work/one.html" 1
settings "$work/each.txt" 0 "$work/tree" "index.html" 0
settings "$work/zip.txt" 1 "$work/tree.zip" "$work/zip.html" 1
settings "$work/targz.txt" 1 "$work/tree.tar.gz" "$work/targz.html" 1

# best wall time (s) of $runs runs, with that run's CPU time (user + system,
# s) and peak resident memory (MB); on a busy machine the CPU time is the
# steadier figure
measure() {
    local dir=$1; shift
    local best="" cpu="" mem=""
    for _ in $(seq "$runs"); do
        (cd "$dir" && /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>&1) || true
        read -r wall user sys kb < "$work/time"
        if [ -z "$best" ] || awk "BEGIN{exit !($wall < $best)}"; then
            best=$wall; cpu=$(awk "BEGIN{printf \"%.2f\", $user + $sys}"); mem=$((kb / 1024))
        fi
    done
    echo "$best $cpu $mem"
}

read -r one one_cpu one_mem < <(measure "$dist" ./kbrv20 "$work/one.txt")
read -r tree_h tree_cpu tree_mem < <(measure "$work/tree" tree -H . -s -D -o "$work/tree.html")
read -r each each_cpu each_mem < <(measure "$dist" ./kbrv20 "$work/each.txt")
read -r zip zip_cpu zip_mem < <(measure "$dist" ./kbrv20 "$work/zip.txt")
read -r unzip_l unzip_cpu unzip_mem < <(measure "$work" unzip -l tree.zip)
read -r targz targz_cpu targz_mem < <(measure "$dist" ./kbrv20 "$work/targz.txt")
read -r tar_t tar_cpu tar_mem < <(measure "$work" tar tzvf tree.tar.gz)

ratio() { awk "BEGIN{ if ($2 > 0) printf \"%.2f\", $1 / $2; else print \"-\" }"; }
row() {  # listing, its wall, cpu, memory, peer, its wall, cpu, memory, goal
    printf "%-32s %6s %6s %7s   %-18s %6s %6s %7s %6s %6s %6s\n" "$1" "$2" "$3" "$4" "$5" "$6" "$7" "$8" \
        "$(ratio "$2" "$6")" "$(ratio "$3" "$7")" "$9"
}
printf "%-32s %6s %6s %7s   %-18s %6s %6s %7s %6s %6s %6s\n" listing wall cpu "peak MB" peer wall cpu "peak MB" \
    "wall x" "cpu x" goal
row "folder, one file (download.txt)" "$one" "$one_cpu" "$one_mem" "tree -H . -s -D" "$tree_h" "$tree_cpu" "$tree_mem" "<=1.0"
row "folder, one file per folder" "$each" "$each_cpu" "$each_mem" "one-file listing" "$one" "$one_cpu" "$one_mem" "<=2.0"
row "zip archive" "$zip" "$zip_cpu" "$zip_mem" "unzip -l" "$unzip_l" "$unzip_cpu" "$unzip_mem" "<=1.5"
row "tar.gz archive" "$targz" "$targz_cpu" "$targz_mem" "tar tzvf" "$tar_t" "$tar_cpu" "$tar_mem" "<=1.5"
