#!/usr/bin/env bash
# Times the whole program over 2 GB in 2,000 files of mixed sizes: a listing
# with --checksum sha256 against sha256sum over the same files (wall and CPU
# time), and a listing without digests against the program of a second build
# (the same listing before digests existed) to show that it costs nothing
# when off. Median of 5 interleaved rounds; the files are made in a temporary
# folder and removed afterwards.
#
#   bench/checksum_speed.sh BUILD_DIR [BASELINE_BUILD_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
program=$build/dist/kbrv20
rounds=${ROUNDS:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/files
mkdir -p "$src"
# 2,000 files, 2 GB in all (bench/make_download_tree.py)
python3 "$(dirname "$0")/make_download_tree.py" "$src"
echo "files: $(find "$src" -type f | wc -l), bytes: $(du -sb "$src" | cut -f1)"
echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# wall and user+system seconds of a command run in the files' folder (its
# children counted), its output dropped
measure() {
    local start end cpu
    start=$(date +%s.%N)
    cpu=$(cd "$src" && /usr/bin/time -f '%U %S' "$@" 2>&1 >/dev/null | tail -1 | awk '{print $1 + $2}')
    end=$(date +%s.%N)
    echo "$(echo "$end - $start" | bc) $cpu"
}

(cd "$src" && find . -type f -print0 >"$work/names")
# the files come from the page cache in every run: one read before timing
(cd "$src" && xargs -0 -a "$work/names" cat >/dev/null)
declare -a ours_sum tool ours_plain base_plain
for ((i = 0; i < rounds; i++)); do
    ours_sum+=("$(measure "$program" -r --one-file -q --checksum sha256 -o "$work/list.html" "$src")")
    tool+=("$(measure xargs -0 -a "$work/names" sha256sum)")
    ours_plain+=("$(measure "$program" -r --one-file -q -o "$work/list.html" "$src")")
    if [ -n "$baseline" ]; then
        base_plain+=("$(measure "$baseline/dist/kbrv20" -r --one-file -q -o "$work/list.html" "$src")")
    fi
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
col() { local n=$1; shift; for x in "$@"; do echo "$x" | cut -d' ' -f"$n"; done; }
report() {
    local name=$1; shift
    printf '%-34s wall %8.3f s   cpu %8.3f s\n' "$name" "$(median $(col 1 "$@"))" "$(median $(col 2 "$@"))"
}
echo
report "listing --checksum sha256" "${ours_sum[@]}"
report "sha256sum over the same files" "${tool[@]}"
report "listing, no digests" "${ours_plain[@]}"
[ -n "$baseline" ] && report "listing, no digests (baseline)" "${base_plain[@]}"
w_ours=$(median $(col 1 "${ours_sum[@]}")); w_tool=$(median $(col 1 "${tool[@]}"))
c_ours=$(median $(col 2 "${ours_sum[@]}")); c_tool=$(median $(col 2 "${tool[@]}"))
echo
printf 'wall ratio, listing with sha256 / sha256sum: %.3f (target <= 0.6)\n' "$(echo "$w_ours / $w_tool" | bc -l)"
printf 'cpu ratio,  listing with sha256 / sha256sum: %.3f\n' "$(echo "$c_ours / $c_tool" | bc -l)"
if [ -n "$baseline" ]; then
    w_plain=$(median $(col 1 "${ours_plain[@]}")); w_base=$(median $(col 1 "${base_plain[@]}"))
    c_plain=$(median $(col 2 "${ours_plain[@]}")); c_base=$(median $(col 2 "${base_plain[@]}"))
    printf 'wall ratio, no digests / baseline: %.3f (target within 5 %%)\n' "$(echo "$w_plain / $w_base" | bc -l)"
    printf 'cpu ratio,  no digests / baseline: %.3f\n' "$(echo "$c_plain / $c_base" | bc -l)"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
