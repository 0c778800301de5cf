#!/usr/bin/env bash
# Runs Windows programs under Wine in a prefix of the build's own, headless,
# with HOME inside the build so that nothing reaches the user's real home.
#   wine_run.sh ROOT PROGRAM [ARGUMENTS...]   run a program (starting the prefix when needed)
#   wine_run.sh ROOT --start                   create or start the prefix
#   wine_run.sh ROOT --stop                    stop this prefix's wineserver (and only it)
# The first Wine process starts Wine's services, which inherit its standard
# output and keep it open: they are started here with every stream on
# /dev/null, so that a captured run ends when its program ends.
set -euo pipefail
mkdir -p "$1/home"
root=$(cd "$1" && pwd)
shift
export WINEPREFIX="$root/prefix"
export HOME="$root/home"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
# no menu entries or file associations for the desktop, no .NET or HTML engine downloads
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# Wine takes its ANSI code page from the locale: 1252, as on a Western Windows
if locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then export LC_ALL=en_US.UTF-8; fi

start_prefix() {
  exec 9>"$root/prefix.lock"
  flock 9
  if [ ! -f "$root/prefix.ready" ]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    wineserver -p60 </dev/null >/dev/null 2>&1 || true
    wine wineboot --init </dev/null >/dev/null 2>&1
    # The user's folders are links into HOME; make them real folders of the prefix.
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
      if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
    done
    touch "$root/prefix.ready"
  fi
  # The server stays up for a minute after its last program, so that a run
  # of many test programs boots the services once. "wineserver -p" answers 0
  # only when it has just started a server: then start the services too.
  if wineserver -p60 </dev/null >/dev/null 2>&1; then
    wine wineboot </dev/null >/dev/null 2>&1 || true
  fi
  flock -u 9
}

case "${1:-}" in
  --start) start_prefix ;;
  --stop) wineserver -k </dev/null >/dev/null 2>&1 || true ;;
  *)
    start_prefix
    exec wine "$@"
    ;;
esac
