#!/usr/bin/env bash
# Builds the Debian package of a build folder, checks its files and its
# dependencies, and runs lintian over it (skipped, with status 77, where
# lintian is not installed).
# Usage: check_package.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/brevano_*.deb)

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||')
for f in usr/bin/kbrv20 usr/share/brevano/styles.txt usr/share/brevano/download.txt \
         usr/share/brevano/images/folder.svg usr/share/man/man1/kbrv20.1.gz \
         usr/share/doc/brevano/help.html usr/share/doc/brevano/copyright \
         usr/share/doc/brevano/changelog.Debian.gz usr/share/bash-completion/completions/kbrv20; do
  grep -qx "$f" <<<"$files" || fail "package lacks $f"
done
# the window's menu entry and icon come with a build that has the window, and GTK with them
window=0
grep -q '^BREVANO_GTK:BOOL=ON$' "$build/CMakeCache.txt" && window=1
# (the window's toolkit is a module in the package's own library folder)
window_files='usr/share/applications/brevano\.desktop usr/share/icons/hicolor/scalable/apps/brevano\.svg usr/lib/([^/]*/)?brevano/window/kbrv20-gtk\.so'
for f in $window_files; do
  if [ $window = 1 ]; then
    grep -Eqx "$f" <<<"$files" || fail "package lacks $f"
  else
    ! grep -Eqx "$f" <<<"$files" || fail "a package without the window has $f"
  fi
done
stray=$(grep -Ev '^usr/(bin/kbrv20|share/(brevano|doc/brevano|man/man1|bash-completion/completions)/|share/applications/brevano\.desktop$|share/icons/hicolor/scalable/apps/brevano\.svg$|lib/([^/]*/)?brevano/window/kbrv20-gtk\.so$)' <<<"$files" || true)
[ -z "$stray" ] || fail "unexpected files: $stray"

depends=$(dpkg-deb -f "$deb" Depends)
# libcurl4: loaded for remote sources only, so named by hand
for d in zlib1g libminizip1 libc6 libcurl4; do
  grep -q "\b$d\b" <<<"$depends" || fail "Depends lacks $d: $depends"
done
if [ $window = 1 ]; then
  grep -q '\blibgtk-3-0\b' <<<"$depends" || fail "Depends lacks GTK: $depends"
else
  ! grep -q 'libgtk' <<<"$depends" || fail "Depends names GTK without the window: $depends"
fi

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed: package checked without it"
  exit 77
fi
lintian --fail-on error "$deb"
echo "package ok"
