#!/usr/bin/env bash
# Builds the benchmarks in bench/ (Release) and runs them, then prints, for every benchmark
# "<group>/<variant>/<case>", its time as a ratio to the reference "<group>/ref/<case>".
#   QV_BENCH_FILTER   a regular expression that selects benchmarks (default: all)
#   QV_BENCH_MIN_TIME minimum time per benchmark in seconds (default 0.5)
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/build_common.sh"

"$QV_TOP/tools/install_deps.sh"
out="$QV_TOP/build/bench"
qv_build "$out" benchmarks -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCHMARKS=ON
export QVSDK_REGISTRY_DIR="$out/registry"
mkdir -p "$QVSDK_REGISTRY_DIR" && chmod 0700 "$QVSDK_REGISTRY_DIR"

results="$out/results.csv"
: >"$results"
for program in "$out"/bench/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_filter="${QV_BENCH_FILTER:-.}" \
    --benchmark_min_time="${QV_BENCH_MIN_TIME:-0.5}" \
    --benchmark_out="$out/$(basename "$program").csv" --benchmark_out_format=csv
  # Google Benchmark's CSV starts with context lines; the rows start with a quoted name.
  grep '^"' "$out/$(basename "$program").csv" >>"$results" || true
done

echo
echo "ratio = time of the variant / time of the reference (below 1 is faster than the reference)"
awk -F, '
  { name = $1; gsub(/"/, "", name); n = split(name, p, "/"); if (n < 3) next
    group = p[1]; variant = p[2]; rest = p[3]; for (i = 4; i <= n; i++) rest = rest "/" p[i]
    key = group "/" rest; t[key, variant] = $3 + 0; if (variant != "ref") v[key, variant] = 1
    order[++count] = key SUBSEP variant }
  END { for (i = 1; i <= count; i++) { split(order[i], kv, SUBSEP)
          if (kv[2] == "ref" || !((kv[1], "ref") in t) || t[kv[1], "ref"] == 0) continue
          printf "%-50s %-12s %8.3f\n", kv[1], kv[2], t[kv[1], kv[2]] / t[kv[1], "ref"] } }
' "$results"
