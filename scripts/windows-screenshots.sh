#!/usr/bin/env bash
# Renders the Windows window, plcburn-gui.exe, into docs/ under wine, as a user sees it in a real X
# server (Xvfb) under a window manager (openbox): with the bundled example opened
# (docs/windows-window.png), and the expansion module query window opened over it by its button, two
# modules chosen and a register asked in each (docs/windows-query-window.png). The query window is filled
# with real keys (Tab, a station's first digit, the register's letters), as a user does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
for tool in wine Xvfb openbox xdotool import xwininfo; do
  command -v "$tool" >/dev/null || { echo "windows-screenshots.sh: $tool is missing" >&2; exit 1; }
done
cmake --preset windows >/dev/null
cmake --build build/windows --target plcburn-gui >/dev/null
mkdir -p docs

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
# The window tests' prefix: its server is stopped first, since it may speak to an X server that is gone.
prefix="${PLCBURN_WINEPREFIX:-${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/plcburn/wine}}-display"
trap cleanup EXIT
WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "windows-screenshots.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
openbox 2>"$work/openbox.log" &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# The window keeps its settings beside the executable: a copy of its own, so the shots start from the
# first start's choices and leave nothing in the build.
cp build/windows/bin/plcburn-gui.exe "$work/"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The example from the folder the Linux shots use, so no checkout's path shows in the window.
shots=/tmp/plcburn-screenshots
mkdir -p "$shots"
cp examples/conveyor.wpg "$shots/"
program=$(winepath -w "$shots/conveyor.wpg")
wine "$work/plcburn-gui.exe" "$program" >"$work/wine.log" 2>&1 &
pids+=($!)

main=$(xdotool search --sync --onlyvisible --name 'VelmarPLC烧写程序' | head -n1)
sleep 2  # the program opens once the window shows

# A window as it stands on the screen, with the frame the window manager gives it (_NET_FRAME_EXTENTS:
# left, right, top, bottom).
shoot() {
  local window=$1 out=$2
  local x y w h extents left right top bottom
  read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^  Width/{w=$2} /^  Height/{h=$2} END{print x, y, w, h}')
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
  import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage "$out"
}
# A control's centre, by its place in the control table (x, y, width, height in dialog units), scaled
# by the window's client size over the table's 324 × 351 units.
read -r width height < <(xwininfo -id "$main" | awk '/^  Width/{w=$2} /^  Height/{h=$2} END{print w, h}')
click() {
  xdotool mousemove --window "$main" $((($1 + $3 / 2) * width / 324)) $((($2 + $4 / 2) * height / 351)) click 1
}
# The converter, typed into: a Mitsubishi address and a Modbus one.
xdotool windowactivate --sync "$main"
click 175 245 64 13
xdotool type --delay 100 D8000
click 175 284 64 13
xdotool type --delay 100 B15
sleep 0.5
shoot "$main" docs/windows-window.png

click 203 316 86 18  # 扩展模块地址查询
query=$(xdotool search --sync --onlyvisible --name 'Velmar扩展模块地址查询' | head -n1)
# The opening box asks for the model first; it is read and closed with Return.
for _ in $(seq 50); do
  box=$(xdotool search --onlyvisible --name 'Velmar扩展模块地址查询' | grep -v "^$query\$" | head -n1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || { echo "windows-screenshots.sh: the query window's opening box did not show" >&2; exit 1; }
xdotool windowactivate --sync "$box" key Return
sleep 0.5
xdotool windowactivate --sync "$query"
# Focus starts on the model list. Tab: slot #1's station list; "2" picks 20号站; Tab: its module
# address, where W40 is typed; Tab twice (the PLC address, then slot #2's station list); "5" picks
# 50号站; Tab: its module address, AI0.
xdotool key --delay 150 Tab 2 Tab
xdotool type --delay 150 W40
xdotool key --delay 150 Tab Tab 5 Tab
xdotool type --delay 150 AI0
sleep 1
shoot "$query" docs/windows-query-window.png
echo "docs/windows-window.png and docs/windows-query-window.png taken"
