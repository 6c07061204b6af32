#!/usr/bin/env bash
# Runs the fast and the end-to-end tests (labels unit and serial) of a build several times while busy
# loops take CPU beside them, the way a shared two-core machine does, and says which tests failed in
# which round. A test that waits on the clock with too thin a margin shows up here, not in CI.
set -euo pipefail

usage() {
  cat <<EOF
usage: $(basename "$0") [-b BUILD_DIR] [-n ROUNDS] [-k BUSY_LOOPS] [-R REGEX]

Runs the tests labelled unit and serial of BUILD_DIR (default build/default) ROUNDS times (default 5)
beside BUSY_LOOPS busy loops (default 2), and lists the tests that failed in each round. -R keeps only
the tests whose name matches REGEX (ctest -R). Each round's ctest output is kept in
BUILD_DIR/stress/round-N.log. Exits non-zero when any test failed.
EOF
}

build=$(cd "$(dirname "$0")/.." && pwd)/build/default
rounds=5
loops=2
regex=
while getopts "b:n:k:R:h" option; do
  case $option in
    b) build=$OPTARG ;;
    n) rounds=$OPTARG ;;
    k) loops=$OPTARG ;;
    R) regex=$OPTARG ;;
    h) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -gt 0 ] || ! [[ $rounds =~ ^[1-9][0-9]*$ && $loops =~ ^[0-9]+$ ]]; then
  usage >&2
  exit 2
fi
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "stress-tests: $build holds no configured build (cmake --preset default, then build it)" >&2
  exit 2
fi

busy=()
ctestPid=
stopAll() {
  # ctest runs in a process group of its own, so that its tests end with it.
  if [ -n "$ctestPid" ]; then
    kill -TERM -- "-$ctestPid" 2>/dev/null || true
    wait "$ctestPid" 2>/dev/null || true
  fi
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap stopAll EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for ((i = 0; i < loops; i++)); do
  sh -c 'while :; do :; done' &
  busy+=("$!")
done

logs=$build/stress
mkdir -p "$logs"
ctestArgs=(--test-dir "$build" -L '^(unit|serial)$' --output-on-failure)
[ -n "$regex" ] && ctestArgs+=(-R "$regex")
# ctest lists the failed tests of its last run here, one "index:name" a line.
failedList=$build/Testing/Temporary/LastTestsFailed.log

declare -A failedIn=()
failures=0
for ((round = 1; round <= rounds; round++)); do
  rm -f "$failedList"
  start=$SECONDS
  status=0
  # In the background, so that a signal to this script is handled at once rather than after the round.
  setsid ctest "${ctestArgs[@]}" >"$logs/round-$round.log" 2>&1 &
  ctestPid=$!
  wait "$ctestPid" || status=$?
  ctestPid=
  names=()
  if [ -f "$failedList" ]; then
    while IFS=: read -r _ name; do names+=("$name"); done <"$failedList"
  elif [ $status -ne 0 ]; then
    names=("(ctest itself, exit $status)")
  fi
  echo "round $round/$rounds: ${#names[@]} failed in $((SECONDS - start)) s ($logs/round-$round.log)"
  for name in "${names[@]}"; do
    echo "  $name"
    failedIn[$name]+=" $round"
    failures=$((failures + 1))
  done
done

if [ $failures -eq 0 ]; then
  echo "stress-tests: no test failed in $rounds rounds beside $loops busy loops"
  exit 0
fi
echo "stress-tests: failures in $rounds rounds beside $loops busy loops (test: rounds):"
for name in "${!failedIn[@]}"; do echo "  $name:${failedIn[$name]}"; done | sort
exit 1
