#!/usr/bin/env bash
# plcburn.exe under wine against the Linux plcsim, the PLC's side of the line served on a pseudo-terminal
# that the wine prefix maps to a COM port: what the Windows build does on a line, compared with what the
# Linux build does. Exits 77 (skipped, the reason on stdout) when wine or the Linux build is missing.
#   wine_cli_test.sh CASE PLCBURN_EXE LINUX_BIN EXAMPLES
# CASE: write-MODEL, run-MODEL, fault-MODEL, stop-MODEL, lost-MODEL, idle-MODEL, translate-MODEL
# (MODEL 0: 4 KiB loader, 1: 1 KiB loader).
set -euo pipefail
case_name=$1 exe=$2 linux_bin=$3 examples=$4
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh
command -v wine >/dev/null || { echo "skipped: wine is not installed (./scripts/install-deps.sh --windows)"; exit 77; }
for program in plcsim plcburn; do
  [ -x "$linux_bin/$program" ] || {
    echo "skipped: no Linux $program in $linux_bin (cmake --workflow --preset test builds it; -DPLCBURN_LINUX_BIN=DIR names another)"
    exit 77
  }
done

model=${case_name##*-}
protocol=$([ "$model" = 0 ] && echo 4k || echo 1k)
# shellcheck source=wine_plcsim.sh
source "$here/wine_plcsim.sh"
plcsim_options=(--protocol "$protocol" --dump "$work/flash")

burn() {
  set +e
  "$wine_run" "$exe" "$@" >"$work/out" 2>"$work/err"
  status=$?
  set -e
}

example=$examples/blink.wpg
case $case_name in
  write-*)
    start_plcsim
    burn write "$(winpath "$example")" --port "$port" --yes --model "$model" --timeout 20
    stop_plcsim
    [ "$status" = 0 ] || fail "write exited $status: $(cat "$work/err")"
    grep -q "PLC程序烧写成功!" "$work/err" || fail "no success line: $(cat "$work/err")"
    "$linux_bin/plcburn" translate "$example" --model "$model" -o "$work/linux.img" >/dev/null
    size=$(stat -c %s "$work/linux.img")
    cmp <(head -c "$size" "$work/flash") "$work/linux.img" || fail "the flash differs from the Linux build's image"
    ;;
  run-*)
    start_plcsim
    burn run --port "$port" --model "$model" --timeout 20
    stop_plcsim
    start_plcsim
    set +e; "$linux_bin/plcburn" run --port "$(readlink "$WINEPREFIX/dosdevices/$com")" --model "$model" \
      --timeout 20 >"$work/linux.out" 2>"$work/linux.err"; linux_status=$?; set -e
    stop_plcsim
    [ "$status" = "$linux_status" ] || fail "run exited $status, the Linux build $linux_status: $(cat "$work/err")"
    [ "$status" = 0 ] || fail "run exited $status: $(cat "$work/err")"
    ;;
  fault-*)
    # A PLC that never answers: the same failure and exit status as on Linux, within the time-out.
    start_plcsim --silent
    burn write "$(winpath "$example")" --port "$port" --yes --model "$model" --timeout 2
    stop_plcsim
    [ "$status" = 4 ] || fail "a silent PLC: write exited $status, not 4: $(cat "$work/err")"
    grep -q "no answer from the PLC's loader on $port" "$work/err" || fail "no reason given: $(cat "$work/err")"
    ;;
  stop-*)
    # Ctrl-C in the middle of a burn: wine hands the console's interrupt (SIGINT on its process) to the
    # program as a console control event; the link closes and the exit status says so, as on Linux.
    start_plcsim --pace
    "$wine_run" "$exe" write "$(winpath "$examples/sorting_line.wpg")" --port "$port" --yes --model "$model" \
      --timeout 20 >"$work/out" 2>"$work/err" &
    burner=$!
    for _ in $(seq 100); do grep -qE "烧写中|当前进度" "$work/err" 2>/dev/null && break; sleep 0.1; done
    grep -qE "烧写中|当前进度" "$work/err" || fail "the burn never began: $(cat "$work/err")"
    pkill -INT -f "plcburn.exe write .*--port $port" || fail "no plcburn.exe to interrupt"
    set +e; wait "$burner"; status=$?; set -e
    stop_plcsim
    [ "$status" = 130 ] || fail "stopped by Ctrl-C: write exited $status, not 130: $(cat "$work/err")"
    grep -q "plcburn: stopped; the link to $port is closed" "$work/err" || fail "no stop line: $(cat "$work/err")"
    ;;
  lost-*)
    # The PLC's side of the line goes away in the middle of a burn (plcsim killed; on a real line a USB
    # adapter pulled out): the write ends at once with the lost link, its text and exit status as on Linux.
    start_plcsim --pace
    "$wine_run" "$exe" write "$(winpath "$examples/sorting_line.wpg")" --port "$port" --yes --model "$model" \
      --timeout 20 >"$work/out" 2>"$work/err" &
    burner=$!
    for _ in $(seq 100); do grep -qE "烧写中|当前进度" "$work/err" 2>/dev/null && break; sleep 0.1; done
    grep -qE "烧写中|当前进度" "$work/err" || fail "the burn never began: $(cat "$work/err")"
    kill -KILL "$sim"
    gone=$(date +%s%N)
    set +e; wait "$burner"; status=$?; set -e
    took=$((($(date +%s%N) - gone) / 1000000))
    wait "$sim" 2>/dev/null || true
    sim=""
    [ "$status" = 4 ] || fail "the line went away: write exited $status, not 4: $(cat "$work/err")"
    grep -q "串口已断开,请确认串口设备及串口号!" "$work/err" || fail "no lost-link line: $(cat "$work/err")"
    grep -q "plcburn: failed: the port $port went away" "$work/err" || fail "no reason given: $(cat "$work/err")"
    [ "$took" -lt 2000 ] || fail "write ended $took ms after the line went away, not within 2 s"
    echo "the write ended $took ms after the line went away"
    ;;
  idle-*)
    # Waiting for a PLC that never answers costs next to no processor time: the port's waits are events,
    # not slices of polling. The process's own CPU time over 10 s of waiting is measured, which a busy
    # machine does not make larger.
    start_plcsim --silent
    "$wine_run" "$exe" write "$(winpath "$example")" --port "$port" --yes --model "$model" --timeout 60 \
      >"$work/out" 2>"$work/err" &
    burner=$!
    for _ in $(seq 100); do grep -q "连接PLC中" "$work/err" 2>/dev/null && break; sleep 0.1; done
    grep -q "连接PLC中" "$work/err" || fail "the write never began to wait for the PLC: $(cat "$work/err")"
    pid=$(pgrep -f "plcburn.exe write .*--port $port" | head -n 1)
    [ -n "$pid" ] || fail "no plcburn.exe process"
    # utime and stime, the 14th and 15th fields, counted after the name in parentheses.
    cpu_ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
    before=$(cpu_ticks)
    sleep 10
    after=$(cpu_ticks)
    kill -INT "$pid"
    set +e; wait "$burner"; set -e
    stop_plcsim
    used=$(((after - before) * 1000 / $(getconf CLK_TCK)))
    [ "$used" -lt 200 ] || fail "plcburn.exe used $used ms of processor time in 10 s of waiting (2 % is 200 ms)"
    echo "plcburn.exe used $used ms of processor time in 10 s of waiting"
    ;;
  translate-*)
    for program in "$examples"/*.wpg; do
      name=$(basename "$program" .wpg)
      "$linux_bin/plcburn" translate "$program" --model "$model" -o "$work/$name.linux" >/dev/null
      burn translate "$(winpath "$program")" --model "$model" -o "$(winpath "$work/$name.win")"
      [ "$status" = 0 ] || fail "translate $name exited $status: $(cat "$work/err")"
      cmp "$work/$name.linux" "$work/$name.win" || fail "$name: the image differs from the Linux build's"
    done
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "passed: $case_name"
