# What the wine tests of plcburn.exe share, sourced by them: a wine prefix, the clean-up, and the Linux
# plcsim on a fresh pseudo-terminal mapped to a COM port of its own. The sourcing script sets `linux_bin`
# and `plcsim_options` (the loader and what else every plcsim of it is given) first.

work=$(mktemp -d)
sim=""
cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
  [ -n "${com:-}" ] && rm -f "$WINEPREFIX/dosdevices/$com"
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=${PLCBURN_WINEPREFIX:-${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/plcburn/wine}}
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 || true  # the prefix exists before its devices folder is used

fail() { echo "FAIL: $*"; exit 1; }
winpath() { echo "Z:${1//\//\\}"; }

# plcsim on a fresh pseudo-terminal (bytes left in a used one reach the next reader), mapped to a COM
# port of its own: tests run side by side, so the number comes from the free ones.
start_plcsim() {
  "$linux_bin/plcsim" "${plcsim_options[@]}" "$@" >"$work/plcsim.out" 2>"$work/plcsim.err" &
  sim=$!
  for _ in $(seq 50); do grep -q "serving on" "$work/plcsim.out" 2>/dev/null && break; sleep 0.1; done
  local pty
  pty=$(sed -n 's/^plcsim: serving on //p' "$work/plcsim.out")
  [ -n "$pty" ] || fail "plcsim did not start: $(cat "$work/plcsim.err")"
  mkdir -p "$WINEPREFIX/dosdevices"
  for n in $(seq 20 99); do
    if ln -s "$pty" "$WINEPREFIX/dosdevices/com$n" 2>/dev/null; then com=com$n; break; fi
  done
  [ -n "${com:-}" ] || fail "no free COM number in $WINEPREFIX/dosdevices"
  port=${com^^}
}

stop_plcsim() {
  kill "$sim"
  wait "$sim" || true
  sim=""
  rm -f "$WINEPREFIX/dosdevices/$com"
  com=""
}
