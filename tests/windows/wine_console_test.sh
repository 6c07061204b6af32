#!/usr/bin/env bash
# plcburn.exe on a console under wine, and what its Windows build says differently from the Linux build.
# What the console shows is read back from its screen buffer by console_screen.exe; wine gives it a
# console when it runs on a terminal, here a pseudo-terminal from script(1). Exits 77 (skipped, the
# reason on stdout) when wine, script or the Linux build is missing.
#   wine_console_test.sh CASE PLCBURN_EXE CONSOLE_SCREEN_EXE LINUX_BIN EXAMPLES
# CASE:
#   console-text   the system's texts on stdout and stderr shown as text on the console; in a pipe the
#                  same bytes as the Linux build's
#   console-write  a burn on the console: the progress row redrawn in place, no escape sequence left
#   help           write's and run's help name COM ports and no simulator, otherwise the Linux help
#   completion     the bash completion offers the help's options and COM ports
#   simulate       --simulate and --sim-args are usage errors that say why
set -euo pipefail
case_name=$1
exe=$(realpath "$2") screen_exe=$(realpath "$3") linux_bin=$(realpath "$4") examples=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh
command -v wine >/dev/null || { echo "skipped: wine is not installed (./scripts/install-deps.sh --windows)"; exit 77; }
command -v script >/dev/null || { echo "skipped: no script(1) to give wine a terminal (util-linux)"; exit 77; }
for program in plcsim plcburn; do
  [ -x "$linux_bin/$program" ] || {
    echo "skipped: no Linux $program in $linux_bin (cmake --workflow --preset test builds it; -DPLCBURN_LINUX_BIN=DIR names another)"
    exit 77
  }
done

# shellcheck source=wine_plcsim.sh
source "$here/wine_plcsim.sh"
plcsim_options=(--protocol 4k)

# plcburn.exe with stdout and stderr on a console: what the console shows lands in $work/screen (rows
# without trailing blanks, CR LF made LF), the exit status in $status.
on_console() {
  local command
  command=$(printf '%q ' "$wine_run" "$screen_exe" -- "$(winpath "$exe")" "$@")
  set +e
  script -qec "$command >$work/screen.raw 2>$work/screen.err" /dev/null >/dev/null </dev/null
  status=$?
  set -e
  [ "$status" != 125 ] || fail "console_screen failed: $(cat "$work/screen.err")"
  tr -d '\r' <"$work/screen.raw" >"$work/screen"
}

# plcburn.exe with stdout and stderr in files.
in_pipe() {
  set +e
  "$wine_run" "$exe" "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  set -e
}

# A help with the rows of the options named removed (an option's row and the lines that continue it,
# indented to the help column), and its usage line.
help_without() {
  awk -v names="$*" '
    BEGIN { n = split(names, list, " "); for (i = 1; i <= n; i++) drop[list[i]] = 1 }
    /^usage: / { next }
    /^                        / { if (!dropping) print; next }
    /^ +-/ { match($0, /--[a-z-]+/); dropping = (substr($0, RSTART, RLENGTH) in drop); if (!dropping) print; next }
    { dropping = 0; print }'
}

# The options a help lists, by every name, one a line.
help_options() {
  awk '/^ +-/ && !/^                        / { for (i = 1; i <= NF && $i ~ /^-/; i++) { sub(/,$/, "", $i); print $i } }' | sort
}

case $case_name in
  console-text)
    # Each command once on the console, once in a pipe, against the Linux build's bytes. A console
    # shows tabs as spaces and line ends as rows, so that comparison squeezes blanks and drops CRs.
    # Both builds run in the examples' folder, where a file has one name for both.
    squeeze() { tr -d '\r' | tr -s ' \t' ' ' | awk '{ sub(/ $/, ""); print }'; }
    cd "$examples"
    # the stream that shows | arguments
    while IFS='|' read -r stream args; do
      eval "set -- $args"
      set +e
      "$linux_bin/plcburn" "$@" >"$work/linux.out" 2>"$work/linux.err"
      linux_status=$?
      set -e
      [ -s "$work/linux.$stream" ] || fail "plcburn $args writes nothing on std$stream"
      on_console "$@"
      [ "$status" = "$linux_status" ] || fail "plcburn $args on a console exited $status, Linux $linux_status"
      diff <(squeeze <"$work/linux.$stream") <(squeeze <"$work/screen") >"$work/diff" ||
        fail "plcburn $args on a console shows otherwise than the Linux build writes:
$(cat "$work/diff")"
      in_pipe "$@"
      [ "$status" = "$linux_status" ] || fail "plcburn $args in a pipe exited $status, Linux $linux_status"
      cmp "$work/linux.out" "$work/out" || fail "plcburn $args: stdout in a pipe differs from the Linux build's"
      cmp "$work/linux.err" "$work/err" || fail "plcburn $args: stderr in a pipe differs from the Linux build's"
    done <<'EOF'
out|expaddr --model ZDK300-B 20
err|list ''
out|list blink.wpg
EOF
    ;;
  console-write)
    start_plcsim --pace
    on_console write "$(winpath "$examples/sorting_line.wpg")" --port "$port" --yes --model 0 --timeout 20
    stop_plcsim
    shown=$(cat "$work/screen")
    [ "$status" = 0 ] || fail "write on a console exited $status:
$shown"
    grep -qx "PLC程序烧写成功!" <<<"$shown" || fail "no success line on the console:
$shown"
    grep -q "^PLC文件大小为:[0-9]*$" <<<"$shown" || fail "no code size line on the console:
$shown"
    ! grep -qP '\x1b|\[[0-9;]*[A-HJKm]' <<<"$shown" || fail "escape sequences on the console:
$shown"
    # Redrawn in place, the progress row is there once, full; earlier states of it would stay on rows
    # of their own, or behind the last one.
    rows=$(grep -cE '[0-9]+% [0-9]+/[0-9]+ B' <<<"$shown" || true)
    [ "$rows" = 1 ] || fail "$rows progress rows on the console, not one:
$shown"
    grep -qE "^$port \[#+\] 100% ([0-9]+)/\1 B" <<<"$shown" || fail "the progress row is not full:
$shown"
    ;;
  help)
    for command in write run; do
      "$linux_bin/plcburn" "$command" --help >"$work/linux"
      in_pipe "$command" --help
      [ "$status" = 0 ] || fail "$command --help exited $status"
      ! grep -nE '/dev/|\bpty\b|pseudo-terminal|by-id|--simulate|--sim-args' "$work/out" ||
        fail "$command --help names a Linux port or the simulator"
      grep -q 'COM3; plcburn ports lists them' "$work/out" || fail "$command --help names no COM port:
$(cat "$work/out")"
      grep -qx "usage: plcburn $command $([ "$command" = write ] && echo "FILE ")--port DEV... \[options\]" \
        "$work/out" || fail "$command --help: not the usage of a port: $(head -1 "$work/out")"
      diff <(help_without --port --simulate --sim-args <"$work/linux") <(help_without --port <"$work/out") \
        >"$work/diff" || fail "$command --help differs from the Linux help in more than ports and the simulator:
$(cat "$work/diff")"
    done
    in_pipe --help
    ! grep -nE '/dev/tty|--simulate' "$work/out" || fail "--help names a Linux port or the simulator"
    ;;
  completion)
    in_pipe --bash-completion
    [ "$status" = 0 ] || fail "--bash-completion exited $status"
    mv "$work/out" "$work/completion"
    # What TAB offers after the words given, the script run in a real bash as the shell runs it.
    complete() {
      bash -c 'source "$0" || exit 9; COMP_WORDS=(plcburn "$@"); COMP_CWORD=$#; _plcburn
               printf "%s\n" "${COMPREPLY[@]}"' "$work/completion" "$@" | sed '/^$/d' | sort
    }
    for command in write run; do
      in_pipe "$command" --help
      diff <(complete "$command" -) <(help_options <"$work/out") >"$work/diff" ||
        fail "$command -<TAB> offers other options than the help lists:
$(cat "$work/diff")"
    done
    # Git Bash shows COMn as /dev/ttyS(n-1): what this machine has of those stands in for a Windows one's.
    expected=$(for device in /dev/ttyS*; do [ -e "$device" ] && echo "COM$((${device#/dev/ttyS} + 1))"; done | sort)
    offered=$(complete run --port "")
    [ "$offered" = "$expected" ] || fail "run --port <TAB> offers
$offered
not
$expected"
    ;;
  simulate)
    unset PLCBURN_PORT
    # args | the first line of stderr
    while IFS='|' read -r args first; do
      eval "set -- $args"
      in_pipe "$@"
      [ "$status" = 2 ] || fail "plcburn $args exited $status, not 2: $(cat "$work/err")"
      [ "$(head -1 "$work/err")" = "$first" ] || fail "plcburn $args: $(head -1 "$work/err")"
      grep -q "^usage: plcburn $1 " "$work/err" || fail "plcburn $args gives no usage: $(cat "$work/err")"
      [ ! -s "$work/out" ] || fail "plcburn $args wrote on stdout: $(cat "$work/out")"
    done <<'EOF'
write x.wpg --simulate --yes|plcburn write: --simulate is not in the Windows build: the simulated PLC (plcsim) is a Linux program; give --port COMn
run --port COM3 --sim-args=--pace|plcburn run: --sim-args is not in the Windows build: the simulated PLC (plcsim) is a Linux program; give --port COMn
run|plcburn run: give the port with --port DEV (or $PLCBURN_PORT); plcburn ports lists them
EOF
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "passed: $case_name"
