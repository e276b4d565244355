#!/usr/bin/env bash
# What a cold build costs: clones the committed tree into a scratch folder,
# builds it the way ./test.sh does with the compiler cache off, and prints per
# configuration the CPU seconds (user + system), the wall time and the most
# expensive translation units and links.
#   scripts/build-cost.sh [JOBS]        (default: nproc)
# Uncommitted changes are not measured (it builds a clone of HEAD); set
# KVX_COST_SOURCE=worktree to measure the working tree as it is instead.
# Both configurations are built one after the other, each with every job.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
jobs=${1:-$(nproc)}
bash scripts/install-deps.sh

scratch=$(mktemp -d /tmp/kvx-build-cost.XXXXXX)
# KVX_COST_KEEP=1 keeps the scratch folder (its *.log files list every step).
if [ "${KVX_COST_KEEP:-0}" = 1 ]; then echo "scratch: $scratch"; else trap 'rm -rf "$scratch"' EXIT; fi
if [ "${KVX_COST_SOURCE:-head}" = worktree ]; then
  mkdir -p "$scratch/src"
  git ls-files -z --cached --others --exclude-standard | \
    (cd "$top" && xargs -0 cp --parents -t "$scratch/src" 2>/dev/null || true)
else
  git clone -q --no-hardlinks "$top" "$scratch/src"
fi

# A compiler launcher that records the CPU time of every compile and link.
cat >"$scratch/timed" <<'INNER'
#!/usr/bin/env bash
out=""; prev=""
for a in "$@"; do [ "$prev" = "-o" ] && out=$a; prev=$a; done
/usr/bin/time -a -o "$KVX_COST_LOG" -f "%U %S $(basename "$1") ${out:-?}" "$@"
INNER
chmod +x "$scratch/timed"

# The configurations test.sh builds, read from test.sh itself so the two
# cannot drift: every "configure DIR ARGS" line.
mapfile -t configs < <(grep -E '^configure [a-z-]+ ' scripts/test-configs.sh 2>/dev/null || grep -E '^configure [a-z-]+ ' test.sh)

total=0
for line in "${configs[@]}"; do
  read -r _ dir args <<<"$line"
  log="$scratch/$dir.log"; : >"$log"
  eval "set -- $args"
  CCACHE_DISABLE=1 cmake -S "$scratch/src" -B "$scratch/$dir" -G Ninja "$@" \
    -DCMAKE_C_COMPILER_LAUNCHER="$scratch/timed" -DCMAKE_CXX_COMPILER_LAUNCHER="$scratch/timed" \
    -DCMAKE_C_LINKER_LAUNCHER="$scratch/timed" -DCMAKE_CXX_LINKER_LAUNCHER="$scratch/timed" >/dev/null
  t0=$(date +%s.%N)
  KVX_COST_LOG=$log CCACHE_DISABLE=1 /usr/bin/time -f "%U %S" -o "$scratch/$dir.total" \
    cmake --build "$scratch/$dir" -j "$jobs" -- >/dev/null
  t1=$(date +%s.%N)
  read -r u s <"$scratch/$dir.total"
  cpu=$(echo "$u + $s" | bc)
  wall=$(echo "$t1 - $t0" | bc)
  total=$(echo "$total + $cpu" | bc)
  printf '== %s (%s)\n' "$dir" "$args"
  printf '   CPU %.0f s (%.1f min), wall %.0f s on %s jobs\n' "$cpu" "$(echo "$cpu / 60" | bc -l)" "$wall" "$jobs"
  echo "   most expensive steps (CPU s):"
  awk '{printf "%8.1f  %s\n", $1 + $2, $4}' "$log" | sort -rn | sed "s|$scratch/$dir/||" | sed -n 1,15p
done
printf '== total CPU %.0f s (%.1f min)\n' "$total" "$(echo "$total / 60" | bc -l)"
