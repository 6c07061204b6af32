#!/usr/bin/env bash
# Runs one group of the Win32 window's tests (tests/wingui) under wine in a real X server: the Linux
# build's driver on the Windows build's plcburn-gui.exe and window_spy.exe. Exits 77 (skipped) with the
# reason when something they need is missing.
#   run_wingui.sh LINUX_BIN PLCBURN_GUI_EXE WINDOW_SPY_EXE EXAMPLES GROUP
set -euo pipefail
linux_bin=$1 gui=$2 spy=$3 examples=$4 group=$5
here=$(cd "$(dirname "$0")" && pwd)
for tool in wine wineserver Xvfb openbox xdotool xprop flock; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed (./scripts/install-deps.sh --windows installs it)"
    exit 77
  }
done
for program in wingui_tests plcsim; do
  [ -x "$linux_bin/$program" ] || {
    echo "skipped: no Linux $program in $linux_bin (cmake --workflow --preset test builds it; -DPLCBURN_LINUX_BIN=DIR names another)"
    exit 77
  }
done
# Each test copies the shared prefix; it must exist first.
"$here/../../scripts/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1 || true
export PLCBURN_WIN_GUI=$gui PLCBURN_WIN_SPY=$spy PLCBURN_EXAMPLES=$examples
# The tests start their own X servers; a DISPLAY of the caller's must not reach wine.
unset DISPLAY
exec "$linux_bin/wingui_tests" --gtest_filter="${group}Test.*"
