#!/usr/bin/env bash
# Renders the main window into docs/ as a user sees it, in a real X server (Xvfb) under a window manager
# (openbox): with the bundled example opened (docs/window.png), its power-cycle prompt
# (docs/power-cycle-prompt.png), half-way through burning it into the
# simulated PLC (docs/window-download.png), and the expansion module query window with a few slots
# filled (docs/query-window.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target window_screenshots plcsim >/dev/null
mkdir -p docs

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# -displayfd: Xvfb picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "screenshots.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
openbox 2>"$work/openbox.log" &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" build/default/bin/window_screenshots examples/conveyor.wpg docs
