#!/usr/bin/env bash
# Runs a Windows program built by the windows preset under wine, in a prefix of its own so that no
# user's ~/.wine is touched and parallel builds share one: PLCBURN_WINEPREFIX or WINEPREFIX if set,
# else a folder in the user's cache. Creating a prefix takes about 13 s the first time. Wine's own
# chatter is switched off, so a test sees only the program's output; the exit status is the program's.
set -euo pipefail
prefix=${PLCBURN_WINEPREFIX:-${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/plcburn/wine}}
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if ! command -v wine >/dev/null; then
  echo "wine-run.sh: wine is not installed (./scripts/install-deps.sh --windows installs it)" >&2
  exit 127
fi
# Creating the prefix and booting a server happen under a lock, so that two tests that start together
# neither create the prefix twice nor run a program before the server they share is booted.
#
# The server outlives each program by a minute: a test suite starts wine hundreds of times, and each
# start then costs about 0.3 s instead of 1.5 s; a second call finds it running and does nothing (exit
# 2). Neither the server nor wine's own services (started with the first program of a server's life)
# may inherit our output or the lock: a caller that reads the output to the end (CTest listing the
# tests) would otherwise wait for the server's minute, not for the program, and the next caller for the
# lock. So a new server is booted here, with nothing attached.
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    wineboot --init </dev/null >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
  fi
  # Wine's dialog and message-box fonts have no Chinese glyphs, and unlike Windows it links no CJK font
  # to them: every box would show the system's texts as empty squares. Link the CJK font the window's
  # own text falls back to (Debian's fonts-wqy-microhei).
  if [ ! -f "$prefix/.plcburn-fontlink" ]; then
    for font in Tahoma "Microsoft Sans Serif" "MS Sans Serif" "Segoe UI"; do
      wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$font" \
        /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f </dev/null >/dev/null 2>&1 9>&-
    done
    touch "$prefix/.plcburn-fontlink"
  fi
  if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
    wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix.lock"
exec wine "$@"
