#!/usr/bin/env bash
# Runs a command that makes Win32 windows under wine with an X server: the one DISPLAY names, else a
# private Xvfb. Exits 77 (skipped) with the reason when there is neither, or no wine.
set -euo pipefail
if ! command -v wine >/dev/null; then
  echo "skipped: wine is not installed (./scripts/install-deps.sh --windows installs it)"
  exit 77
fi
# Wine's desktop process belongs to its server and speaks to the X server of whichever program booted
# it; the shared prefix's server is booted by tests without one, and then no window can be made. So
# windows get a prefix of their own, whose server (left from an earlier run, on an X server that may be
# gone) is stopped first: one window test at a time uses it.
PLCBURN_WINEPREFIX="${PLCBURN_WINEPREFIX:-${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/plcburn/wine}}-display"
export PLCBURN_WINEPREFIX
if [ -d "$PLCBURN_WINEPREFIX" ]; then WINEPREFIX=$PLCBURN_WINEPREFIX wineserver -k >/dev/null 2>&1 || true; fi
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
if ! command -v xvfb-run >/dev/null; then
  echo "skipped: no DISPLAY and no xvfb-run (Debian's xvfb)"
  exit 77
fi
exec xvfb-run -a "$@"
