#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses the installed program
# from other folders: it must find its data under the prefix (also after the
# prefix is moved) and write listings with the default style.
# Usage: check_install.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset BREVANO_DATA

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/kbrv20 share/brevano/styles.txt share/brevano/download.txt \
         share/brevano/ext2descr.txt share/brevano/images/folder.svg \
         share/man/man1/kbrv20.1.gz share/doc/brevano/help.html share/doc/brevano/copyright \
         share/bash-completion/completions/kbrv20; do
  [ -e "$work/prefix/$f" ] || fail "not installed: $f"
done
bash -n "$work/prefix/share/bash-completion/completions/kbrv20" || fail "completion file"

# a build with the window finds its toolkit module from the installed program
# (without a display it then falls back to the command line, silently)
window_module_found() {
  ! grep -q '^BREVANO_GTK:BOOL=ON$' "$build/CMakeCache.txt" && return 0
  local err
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$1" 2>&1 >/dev/null || true)
  ! grep -q 'cannot be loaded' <<<"$err"
}
window_module_found "$work/prefix/bin/kbrv20" || fail "the installed program does not find its window's module"

mkdir -p "$work/elsewhere" "$work/src/sub"
echo one > "$work/src/one.txt"
echo two > "$work/src/sub/two.csv"

cd "$work/elsewhere"
out=$("$work/prefix/bin/kbrv20" -o l.html ../src)
[ "$out" = $'Brevano 2.1\nBuild is successful.' ] || fail "report: $out"
grep -q 'Download at 56k' l.html || fail "not the default style"
grep -q '<title>src</title>' l.html || fail "the title does not name the listed folder"
grep -q 'one.txt' l.html || fail "entry missing from the listing"

"$work/prefix/bin/kbrv20" --help |
  grep -qF "Data folder (styles and tables): $work/prefix/share/brevano (installation)" ||
  fail "--help does not name the installed data folder"

# a moved installation still finds its data; -r lists every folder in its own file
mv "$work/prefix" "$work/moved"
cd "$work/src"
"$work/moved/bin/kbrv20" -q -r -o x.html . || fail "recursive listing from the source folder"
window_module_found "$work/moved/bin/kbrv20" || fail "the moved program does not find its window's module"
[ -s x.html ] && [ -s sub/x.html ] || fail "a folder's listing is missing"
grep -q 'two.csv' sub/x.html || fail "entry missing from the subfolder's listing"
echo "installed layout ok"
