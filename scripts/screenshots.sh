#!/usr/bin/env bash
# Renders the main window offscreen into docs/: with the bundled example opened (docs/window.png) and
# half-way through burning it into the simulated PLC (docs/window-download.png), and the expansion
# module query window with a few slots filled (docs/query-window.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target window_screenshots plcsim >/dev/null
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/default/bin/window_screenshots examples/conveyor.wpg docs
