#!/usr/bin/env bash
# Runs the Linux build's wine_serial_tests on the Windows build's serial_probe.exe: the Windows serial
# port under wine, driven from the other side of a pseudo-terminal. Exits 77 (skipped) with the reason
# when wine or the Linux build is missing.
#   run_wine_serial.sh LINUX_BIN SERIAL_PROBE_EXE
set -euo pipefail
linux_bin=$1 probe=$2
command -v wine >/dev/null || { echo "skipped: wine is not installed (./scripts/install-deps.sh --windows)"; exit 77; }
[ -x "$linux_bin/wine_serial_tests" ] || {
  echo "skipped: no Linux wine_serial_tests in $linux_bin (cmake --workflow --preset test builds it; -DPLCBURN_LINUX_BIN=DIR names another)"
  exit 77
}
export PLCBURN_SERIAL_PROBE=$probe
exec "$linux_bin/wine_serial_tests"
