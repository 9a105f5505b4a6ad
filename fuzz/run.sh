#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build for a few seconds with a fixed seed:
#   bash fuzz/run.sh <build-dir>
# Each run starts from a fresh corpus written by the target's seed writer; the
# artefacts of a run (crash-..., slow-unit-...) go to <build-dir>/fuzz/artifacts/<target>/.
set -euo pipefail
build="${1:?usage: fuzz/run.sh <build-dir>}"
bin="$build/fuzz"
shopt -s nullglob
targets=("$bin"/fuzz_*)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz targets in $bin" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  [ -x "$target" ] && [ -f "$target" ] || continue
  name="$(basename "$target")"
  corpus="$bin/corpus/$name"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  if [ -x "$bin/seeds_$name" ]; then
    "$bin/seeds_$name" "$corpus"
  fi
  # Crash, timeout and slow-unit files go under the build, never the working folder.
  artifacts="$bin/artifacts/$name"
  mkdir -p "$artifacts"
  echo "== $name"
  "$target" -seed=1 -max_total_time=5 -timeout=30 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" "$corpus"
done
# Nothing of a run is left in the working folder.
stray=(crash-* leak-* oom-* slow-unit-* timeout-*)
if [ "${#stray[@]}" -gt 0 ]; then
  echo "fuzz artefacts outside $bin/artifacts: ${stray[*]}" >&2
  exit 1
fi
