#!/usr/bin/env bash
# Runs a Windows program built by the windows preset under wine, in a prefix of its own so that no
# user's ~/.wine is touched and parallel builds share one: PLCBURN_WINEPREFIX or WINEPREFIX if set,
# else a folder in the user's cache. Creating a prefix takes about 13 s the first time; a lock keeps
# two tests that start together from creating it twice. Wine's own chatter is switched off, so a
# test sees only the program's output; the exit status is the program's.
set -euo pipefail
prefix=${PLCBURN_WINEPREFIX:-${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/plcburn/wine}}
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if ! command -v wine >/dev/null; then
  echo "wine-run.sh: wine is not installed (./scripts/install-deps.sh --windows installs it)" >&2
  exit 127
fi
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      wineboot --init >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$prefix.lock"
fi
# A server that outlives each program by a minute: a test suite starts wine hundreds of times, and each
# start then costs about 0.3 s instead of 1.5 s. A second call finds it running and does nothing.
wineserver -p60 2>/dev/null || true
exec wine "$@"
