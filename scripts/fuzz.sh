#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for N seconds
# (default 60) on a copy of its seed corpus:
#   scripts/fuzz.sh [SECONDS] [READER...]
#   scripts/fuzz.sh --configure   only configures build-fuzz/ and checks that no
#                                 source reuses a precompiled header built with
#                                 other flags (./test.sh runs this)
# KVX_FUZZ_JOBS=N runs N targets at a time (default 1); KVX_FUZZ_BUILD_JOBS=N
# builds with N compile jobs (default: the number of processors). The targets
# run on the fake platform, as the replay tests do, with the game's debug lines
# dropped (fuzz/fuzz_environment.cpp). Each target writes its output to
# build-fuzz/fuzz-logs/<reader>.log and the inputs that make it fail (crash,
# leak, sanitizer report, time-out) to build-fuzz/findings/. Each target
# runs with a temporary folder of its own ($TMPDIR), removed after it; a
# target that ends normally and leaves anything there has a finding too.
# A table of executions, corpus sizes and findings ends the run, which
# fails when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKVX_FUZZ=ON -DKVX_SANITIZE=ON >/dev/null
# clang refuses a precompiled header built with other flags.
cmake -DCOMPILE_COMMANDS=build-fuzz/compile_commands.json -P cmake/CheckPrecompiledHeaders.cmake >/dev/null
if [ "${1:-}" = --configure ]; then
  exit 0
fi
seconds=${1:-60}; shift || true
jobs=${KVX_FUZZ_JOBS:-1}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  while read -r t; do targets+=("$t"); done < <(ninja -C build-fuzz -t targets all | sed -n 's/^fuzz_\([a-z0-9_]*\): .*/\1/p' | sort -u)
fi
# The fuzzers alone (and what they link), not the other programs.
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "fuzz_$t"); done
cmake --build build-fuzz -j "${KVX_FUZZ_BUILD_JOBS:-$(nproc)}" "${build_targets[@]}"
logs=build-fuzz/fuzz-logs
# Absolute: a target may work in a directory of its own while an input runs.
findings=$PWD/build-fuzz/findings
rm -rf "$logs"
mkdir -p "$logs" "$findings"

# One target on a scratch copy of its seed corpus, with a temporary folder
# of its own ($TMPDIR) that is removed with the copy, even after a crash;
# the corpus size it ends with is kept beside its log, and what a target
# that ended normally left in its temporary folder is a finding.
run_target() {
  local t=$1 work rc=0
  work=$(mktemp -d)
  # shellcheck disable=SC2064  # the folder of this target, fixed now
  trap "rm -rf '$work'" EXIT
  mkdir "$work/corpus" "$work/temp"
  cp -r "fuzz/corpus/$t/." "$work/corpus/" 2>/dev/null || true
  TMPDIR="$work/temp" "build-fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/$t-" "$work/corpus" >"$logs/$t.log" 2>&1 || rc=$?
  find "$work/corpus" -type f | wc -l >"$logs/$t.corpus"
  if [ "$rc" = 0 ] && [ -n "$(ls -A "$work/temp")" ]; then
    echo "left in its temporary folder: $(ls -A "$work/temp" | tr '\n' ' ')" >"$logs/$t.left"
  fi
  echo "$rc" >"$logs/$t.rc"
  echo "== fuzz_$t done (exit $rc)"
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "== fuzz_$t for ${seconds}s"
  run_target "$t" &
done
wait

status=0
printf '%-16s %12s %8s  %s\n' reader executions corpus findings
for t in "${targets[@]}"; do
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -1)
  rc=$(cat "$logs/$t.rc")
  found=none
  if [ "$rc" != 0 ]; then
    status=1
    found="exit $rc: $(grep -m1 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$logs/$t.log" || echo "see $logs/$t.log")"
  elif [ -f "$logs/$t.left" ]; then
    status=1
    found=$(cat "$logs/$t.left")
  fi
  printf '%-16s %12s %8s  %s\n' "$t" "${execs:-?}" "$(cat "$logs/$t.corpus")" "$found"
done
exit $status
