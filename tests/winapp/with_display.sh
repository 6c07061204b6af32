#!/usr/bin/env bash
# Runs a command that makes Win32 windows under wine with an X server: the one DISPLAY names, else a
# private Xvfb. Exits 77 (skipped) with the reason when there is neither, or no wine.
set -euo pipefail
if ! command -v wine >/dev/null; then
  echo "skipped: wine is not installed (./scripts/install-deps.sh --windows installs it)"
  exit 77
fi
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
if ! command -v xvfb-run >/dev/null; then
  echo "skipped: no DISPLAY and no xvfb-run (Debian's xvfb)"
  exit 77
fi
exec xvfb-run -a "$@"
