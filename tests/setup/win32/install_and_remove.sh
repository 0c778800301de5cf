#!/usr/bin/env bash
# An unattended installation of the Windows download and its removal, in a
# fresh Wine prefix:
#   install_and_remove.sh WINE_RUN ROOT DOWNLOAD.zip TEST_SETUP.exe
# The download is unpacked and setup.exe /S installs it into a folder given
# with /D=; a second setup.exe /S, without /D=, must install into the same
# folder. The registry tool reads the values back, test_setup.exe reads the
# registry, the files and the shell links from inside Windows. A file the
# user adds stays after remove.exe /S; of what setup made, only the folders
# that hold it may stay. What was made and what is left is listed. The
# destination's name lies outside ASCII, as users' folders do.
set -euo pipefail
run=$1 root=$2 download=$3 test_setup=$4

"$run" "$root" --stop 2>/dev/null || true
rm -rf "$root"
mkdir -p "$root"
"$run" "$root" --start
prefix="$root/prefix"
drive_c="$prefix/drive_c"
dest_unix="$drive_c/Programme/Brevano Ü"
dest='C:\Programme\Brevano Ü\'

fail() { echo "FAIL: $*" >&2; "$run" "$root" --stop || true; exit 1; }
# Every file and folder of drive C: but Wine's own windows folder.
snapshot() { (cd "$drive_c" && find . -path ./windows -prune -o -print | LC_ALL=C sort); }
# the registry tool answers 1 for a key that is not there
gone() { ! "$run" "$root" reg query "$1" >/dev/null 2>&1; }
query() { { "$run" "$root" reg query "$1" 2>/dev/null || true; } | tr -d '\r'; }

before=$(snapshot)
mkdir -p "$root/unpacked"
(cd "$root/unpacked" && cmake -E tar xf "$download")
for name in setup.exe remove.exe kk_qv_regex.dll kk_zlib.dll readme.txt license.txt help.html htmlist.gif \
    filter.txt kkdata/styles.txt images help/install.html; do
  [ -e "$root/unpacked/$name" ] || fail "the download lacks $name"
done

cd "$root/unpacked"
"$run" "$root" ./setup.exe /S "/D=${dest%\\}" || fail "setup.exe /S /D= answered $?"
"$run" "$root" ./setup.exe /S || fail "the second setup.exe /S answered $?"
[ ! -e "$drive_c/Program Files/KOVA" ] || fail "the second installation did not take the recorded folder"
[ -f "$dest_unix/kbrv20.exe" ] || fail "no kbrv20.exe in $dest_unix"

echo "== reg query HKLM\\Software\\KOVA\\BRV2"
product=$(query 'HKLM\Software\KOVA\BRV2')
echo "$product"
# the registry tool writes in a code page of the console: the Ü, one byte or
# two here, is checked from inside Windows below
dest_pattern=${dest//\\/\\\\}
dest_pattern=${dest_pattern//Ü/'..\?'}
LC_ALL=C grep -q "inst_dir    REG_SZ    ${dest_pattern}\$" <<<"$product" || fail "inst_dir"
grep -q 'icon_dir    REG_SZ    .*\\KOVA Brevano$' <<<"$product" || fail "icon_dir"
echo "== reg query HKLM\\...\\Uninstall\\kbrv2"
uninstall=$(query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kbrv2')
echo "$uninstall"
grep -q 'DisplayName    REG_SZ    Brevano 2.1$' <<<"$uninstall" || fail "DisplayName"
LC_ALL=C grep -q "UninstallString    REG_SZ    ${dest_pattern}remove.exe\$" <<<"$uninstall" || fail "UninstallString"

echo "== read back inside Windows"
BREVANO_INSTALLED="$dest" "$run" "$root" "$test_setup" --gtest_filter='installed_under_wine.*' \
  --gtest_brief=1 || fail "the installation read back from inside Windows"

made=$(comm -13 <(echo "$before") <(snapshot))
echo "== created by setup (drive C:)"
echo "$made"

mkdir -p "$dest_unix/kkdata"
echo "my own template" >"$dest_unix/kkdata/mine.txt"
cd "$root"
"$run" "$root" "${dest}remove.exe" /S || fail "remove.exe /S answered $?"
# Windows keeps a running program's file: the uninstaller has Windows delete
# itself and its folder at the next start, which wineboot -r acts out.
if [ -e "$dest_unix/remove.exe" ]; then
  echo "== pending until the next start"
  pending=$(query 'HKLM\System\CurrentControlSet\Control\Session Manager' | grep -i PendingFileRenameOperations || true)
  echo "$pending"
  "$run" "$root" wineboot -r >/dev/null 2>&1 || fail "wineboot -r"
  echo "== after the restart"
fi
after=$(snapshot)
left=$(comm -12 <(echo "$made") <(echo "$after"))
echo "== left of what setup made"
echo "$left"
expected=$(printf '%s\n' ./Programme "./Programme/Brevano Ü" "./Programme/Brevano Ü/kkdata")
[ "$left" = "$expected" ] || fail "left behind: $left"
[ "$(cat "$dest_unix/kkdata/mine.txt")" = "my own template" ] || fail "the user's file"
echo "== added by the user, kept"
comm -13 <(echo "$before") <(echo "$after") | grep -v -x -F "$made" || true
gone 'HKLM\Software\KOVA' || fail "the key Software\\KOVA is still there"
gone 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kbrv2' || fail "the uninstall entry is still there"
echo "== registry: Software\\KOVA and the uninstall entry are gone"
"$run" "$root" --stop
