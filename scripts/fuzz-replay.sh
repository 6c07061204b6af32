#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang) and runs every committed corpus input through
# its target once: a fuzz build that breaks, or an input that crashes, leaks, hangs or breaks a target's
# promises, fails. No fuzzing happens here; see fuzz/README.md for that.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset fuzz

status=0
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  target=build/fuzz/bin/fuzz_$name
  if [ ! -x "$target" ]; then
    echo "fuzz-replay: no target fuzz_$name for $corpus" >&2
    status=1
    continue
  fi
  start=$SECONDS
  # -runs=0 runs each input once and stops; -max_len keeps the largest programs whole.
  if "$target" -runs=0 -max_len=262144 -timeout=60 -rss_limit_mb=1024 "$corpus" >"build/fuzz/replay-$name.log" 2>&1; then
    echo "fuzz-replay: fuzz_$name: $(ls "$corpus" | wc -l) inputs passed in $((SECONDS - start)) s"
  else
    echo "fuzz-replay: fuzz_$name FAILED on its corpus:" >&2
    tail -n 40 "build/fuzz/replay-$name.log" >&2
    status=1
  fi
done

# Memory must stay flat across inputs. libFuzzer hands freed memory back only once the process passes
# half its -rss_limit_mb, so that purge is turned off here: 12,000 runs of fuzz_answers from a fixed seed
# once passed 200 MB on their way to half a gigabyte (freed memory held by AddressSanitizer); they now
# stay near 110 MB.
mkdir -p build/fuzz/memory-check
rm -f build/fuzz/memory-check/*
start=$SECONDS
if build/fuzz/bin/fuzz_answers -seed=1 -runs=12000 -rss_limit_mb=200 -purge_allocator_interval=-1 \
    build/fuzz/memory-check fuzz/corpus/answers >build/fuzz/memory-check.log 2>&1; then
  echo "fuzz-replay: fuzz_answers: 12000 runs within 200 MB in $((SECONDS - start)) s"
else
  echo "fuzz-replay: fuzz_answers FAILED the memory check:" >&2
  tail -n 20 build/fuzz/memory-check.log >&2
  status=1
fi
exit $status
