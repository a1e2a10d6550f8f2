#!/usr/bin/env bash
# Runs one PCX fuzzer from its seeds with the PCX dictionary, keeping what it finds in a work
# folder of its own (emptied first, so a run from the same seed is the same run).
# Usage: run_fuzzer.sh FUZZER DICT SEEDS WORK [libFuzzer options...]
set -euo pipefail
fuzzer=$1 dict=$2 seeds=$3 work=$4
shift 4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/crashes"
exec "$fuzzer" -dict="$dict" -artifact_prefix="$work/crashes/" "$@" "$work/corpus" "$seeds"
