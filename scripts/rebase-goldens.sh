#!/usr/bin/env bash
# Rewrites the expected files of the golden programs (tests/golden) and the examples (examples/) from what
# the code gives now, then shows what changed. Use it only after a deliberate change of the listing or the
# translation, read the diff line by line, and commit it with the change that caused it. The tests never
# rewrite these files: a mismatch there is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

[ -f build/default/build.ninja ] || cmake --preset default
cmake --build --preset default --target rebase-goldens

git status --short -- tests/golden examples
git --no-pager diff --stat -- tests/golden examples
