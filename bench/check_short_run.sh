#!/usr/bin/env bash
# The short run the test command makes: it must work, show the build beside its figures, judge
# nothing, print no colour codes into a pipe and leave no scratch file behind.
# Usage: check_short_run.sh EFFECT_BENCH SCRATCH_DIR
set -euo pipefail
bench=$1
scratch_dir=$2

output=$("$bench" --short 2>/dev/null)
failures=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}

grep -q '^build: ' <<<"$output" || fail "no build line beside the figures"
grep -q '^StepEffect  *[0-9.]* us  *[0-9.]* us  *[0-9.]*x' <<<"$output" ||
  fail "no StepEffect ratio"
if grep -Eq 'NOT MET|: met' <<<"$output"; then
  fail "a short run printed a verdict"
fi
if [[ "$output" == *$'\e'* ]]; then
  fail "colour codes written into a pipe"
fi
leftovers=$(find "$scratch_dir" -maxdepth 1 -name 'noise-*' | head -n 3)
[[ -z "$leftovers" ]] || fail "scratch files left behind: $leftovers"

if ((failures > 0)); then
  echo "$output" >&2
  exit 1
fi
