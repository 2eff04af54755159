#!/usr/bin/env bash
# Builds the benchmarks in bench/ (Release) and runs them, then prints, for every benchmark
# "<group>/<variant>/<case>", its time as a ratio to the reference "<group>/ref/<case>", and the
# manager's load figures against their aims.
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
values="$out/values.txt"
: >"$results"
: >"$values"
# Every program runs, also after one has failed; the script fails at the end, naming them.
failed=()
for program in "$out"/bench/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  csv="$out/$name.csv"
  echo "== $name"
  rm -f "$csv"
  status=0
  "$program" --benchmark_filter="${QV_BENCH_FILTER:-.}" \
    --benchmark_min_time="${QV_BENCH_MIN_TIME:-0.5}" \
    --benchmark_out="$csv" --benchmark_out_format=csv || status=$?
  if [ "$status" != 0 ]; then
    echo "$name failed with status $status" >&2
    failed+=("$name")
  fi
  # What a failed program measured before it failed still shows.
  [ -f "$csv" ] || continue
  # Google Benchmark's CSV starts with context lines; the rows start with a quoted name.
  grep '^"' "$csv" >>"$results" || true
  # Every value of every row as "<name> <column> <value>": the counters' columns differ between
  # programs.
  awk -F, '/^name,/ { for (i = 1; i <= NF; i++) { c[i] = $i; gsub(/"/, "", c[i]) } next }
           /^"/ { n = $1; gsub(/"/, "", n); for (i = 2; i <= NF; i++) if ($i != "") print n, c[i], $i }' \
    "$csv" >>"$values"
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

echo
echo "the manager under load (figures of this run; n/a: not run)"
awk '
  { v[$1, $2] = $3 }
  # The value of the column in the first row whose name starts with the prefix.
  function get(prefix, column,   k, part) {
    for (k in v) { split(k, part, SUBSEP)
      if (index(part[1], prefix) == 1 && part[2] == column) return v[k] }
    return ""
  }
  function ratio(a, b) { return (a == "" || b == "" || b == 0) ? "n/a" : sprintf("%.2f", a / b) }
  function show(what, value, aim) {
    printf "%-62s %10s%s\n", what, value == "" ? "n/a" : value, aim == "" ? "" : "   aim: " aim
  }
  END {
    s50 = get("manager_latency/service/account_list", "p50_us")
    r50 = get("manager_latency/ref/account_list", "p50_us")
    show("account list p50 us, manager over HTTP", s50, "")
    show("account list p99 us, manager over HTTP", get("manager_latency/service/account_list", "p99_us"), "")
    show("account list p50 us, bare QVCom call", r50, "")
    show("account list p99 us, bare QVCom call", get("manager_latency/ref/account_list", "p99_us"), "")
    show("p50 manager / bare QVCom", ratio(s50, r50), "3 at most")
    show("p50 manager / bare TestCom + QVCom (its two host exchanges)",
         ratio(s50, get("manager_alive_latency/ref/account_list", "p50_us")), "")
    one = get("manager_real_users/ref/one_user", "items_per_second")
    eight = get("manager_real_users/service/eight_users", "items_per_second")
    show("requests/s, 1 logged-in user (real path)", one, "")
    show("requests/s, 8 logged-in users (real path)", eight, "")
    show("8 users / 1 user (real path)", ratio(eight, one), "4 at least")
    show("8 users / 1 user (QVSDK stand-in)", ratio(get("manager_users/service/eight_users", "items_per_second"),
         get("manager_users/ref/one_user", "items_per_second")), "4 at least")
    nouser = get("manager_http/service/no_user", "items_per_second")
    echo = get("manager_http/ref/echo", "items_per_second")
    show("requests/s without a user / plain cpp-httplib echo", ratio(nouser, echo), "0.5 at least")
    show("resident MB, 100 logged-in users (real path)", get("manager_memory/real/sessions", "rss_mb"), "under 200")
  }
' "$values"

if [ "${#failed[@]}" -gt 0 ]; then
  echo >&2
  echo "benchmark programs that failed: ${failed[*]}" >&2
  exit 1
fi
