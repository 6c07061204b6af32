#!/usr/bin/env bash
# Runs a Windows test program under wine in a copy of the shared prefix that is its own, for tests that
# write the machine's registry: the copy is thrown away afterwards. PLCBURN_OWN_PREFIX tells the program
# so. Exits 77 (skipped, the reason on stdout) when wine is missing.
#   run_in_own_prefix.sh PROGRAM [ARGUMENT...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../../scripts/wine-run.sh
command -v wine >/dev/null || { echo "skipped: wine is not installed (./scripts/install-deps.sh --windows)"; exit 77; }
shared=${PLCBURN_WINEPREFIX:-${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/plcburn/wine}}
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 || true  # the shared prefix exists before it is copied

work=$(mktemp -d)
own=$work/prefix
cleanup() {
  WINEPREFIX=$own wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The system's files are shared through hard links (wine only reads them); the registry files are real
# copies, because wine writes a new file and renames it over the old one. No COM port of other tests'.
flock "$shared.lock" sh -c 'cp -al "$0" "$1" && rm -f "$1"/*.reg "$1"/dosdevices/com* && cp "$0"/*.reg "$1"/' \
  "$shared" "$own"
export PLCBURN_WINEPREFIX=$own PLCBURN_OWN_PREFIX=1
"$wine_run" "$@"
