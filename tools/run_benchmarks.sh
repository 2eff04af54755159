#!/usr/bin/env bash
# Builds the benchmarks in bench/ (Release) and runs them, then prints, for every benchmark
# "<group>/<variant>/<case>", its time as a ratio to the reference "<group>/ref/<case>", and the
# figures of the speed and load aims, each aim met or not, beside figures shown for information;
# both, each flagged as an aim or not, and every figure of the run also go to
# build/bench/results.json beside build/bench/results.csv.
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
echo "the aims (figures of this run; n/a: not run)"
# Every line of the summary, a figure shown for information or an aim ("what, value, aim, met"), is
# printed and goes to results.json's "summary" with its flag "aim" (true for an aim, with its
# bound and whether it was met); every figure of the run follows under "figures".
json="$out/results.json"
awk -v json="$json" '
  { v[$1, $2] = $3; row[++rows] = $0 }
  # The value of the column in the first row whose name starts with the prefix.
  function get(prefix, column,   k, part) {
    for (k in v) { split(k, part, SUBSEP)
      if (index(part[1], prefix) == 1 && part[2] == column) return v[k] }
    return ""
  }
  function ratio(a, b) { return (a == "" || b == "" || b == 0) ? "" : sprintf("%.3f", a / b) }
  function quote(text) { gsub(/\\/, "\\\\", text); gsub(/"/, "\\\"", text); return "\"" text "\"" }
  function number(text) { return text ~ /^-?[0-9.]+([eE][-+]?[0-9]+)?$/ ? text + 0 : quote(text) }
  # A figure shown without an aim.
  function show(what, value) {
    printf "%-66s %10s\n", what, value == "" ? "n/a" : value
    summary[++count] = sprintf("{\"what\": %s, \"value\": %s, \"aim\": false}", quote(what),
                               value == "" ? "null" : number(value))
  }
  # An aim: value "<=" or ">=" or "<" the bound; met only with a value.
  function aim(what, value, op, bound,   met, word) {
    met = value != "" && ((op == "<=" && value + 0 <= bound) || (op == ">=" && value + 0 >= bound) ||
                          (op == "<" && value + 0 < bound) || (op == "==" && value + 0 == bound))
    word = value == "" ? "NOT RUN" : met ? "met" : "NOT MET"
    printf "%-66s %10s   aim: %s %s   %s\n", what, value == "" ? "n/a" : value, op, bound, word
    summary[++count] = sprintf("{\"what\": %s, \"value\": %s, \"aim\": true, \"bound\": %s, " \
                               "\"met\": %s}", quote(what), value == "" ? "null" : number(value),
                               quote(op " " bound), met ? "true" : "false")
  }
  END {
    s50 = get("manager_latency/service/account_list", "p50_us")
    s99 = get("manager_latency/service/account_list", "p99_us")
    a50 = get("manager_alive_latency/ref/account_list", "p50_us")
    a99 = get("manager_alive_latency/ref/account_list", "p99_us")
    show("account list p50 us, manager over HTTP", s50)
    show("account list p99 us, manager over HTTP", s99)
    show("account list p50 us, bare TestCom + QVCom (the two host exchanges)", a50)
    show("account list p99 us, bare TestCom + QVCom", a99)
    show("account list p50 us, bare QVCom call", get("manager_latency/ref/account_list", "p50_us"))
    # On loopback an exchange takes a fraction of a millisecond, and each thread hand-off of the
    # manager pays the wake-up of an idle core: the p50 ratio swings between runs.
    show("p50 manager / bare TestCom + QVCom (loopback)", ratio(s50, a50))
    aim("p99 manager / bare TestCom + QVCom (loopback)", ratio(s99, a99), "<=", 3)
    # The bank at network distance, as an ERP meets the manager.
    delay = get("manager_far_latency/service/account_list", "reply_delay_ms")
    far = ", bank " (delay == "" ? "far" : (delay + 0) " ms") " away"
    f50 = get("manager_far_latency/service/account_list", "p50_us")
    f99 = get("manager_far_latency/service/account_list", "p99_us")
    b50 = get("manager_far_latency/ref/account_list", "p50_us")
    b99 = get("manager_far_latency/ref/account_list", "p99_us")
    show("account list p50 us, manager over HTTP" far, f50)
    show("account list p99 us, manager over HTTP" far, f99)
    show("account list p50 us, bare TestCom + QVCom" far, b50)
    show("account list p99 us, bare TestCom + QVCom" far, b99)
    aim("p50 manager / bare TestCom + QVCom" far, ratio(f50, b50), "<=", 1.05)
    aim("p99 manager / bare TestCom + QVCom" far, ratio(f99, b99), "<=", 1.2)
    # The CPU time of the whole process per request (getrusage, user + system, the threads of the
    # client and of the simulated host included), over the loopback requests: enough of them in a
    # short time. With the bank away each request also wakes cold cores and caches after its
    # waits, which costs both roads more CPU: those figures, over fewer requests, are information.
    n = get("manager_latency/service/account_list", "iterations")
    loopback = " (loopback, " (n == "" ? "n/a" : n + 0) " requests)"
    cm = get("manager_latency/service/account_list", "cpu_us")
    cb = get("manager_alive_latency/ref/account_list", "cpu_us")
    show("CPU us per request, manager over HTTP" loopback, cm)
    show("CPU us per request, bare TestCom + QVCom" loopback, cb)
    aim("CPU per request, manager / bare TestCom + QVCom (loopback)", ratio(cm, cb), "<=", 1.6)
    fm = get("manager_far_latency/service/account_list", "cpu_us")
    fb = get("manager_far_latency/ref/account_list", "cpu_us")
    show("CPU us per request, manager over HTTP" far, fm)
    show("CPU us per request, bare TestCom + QVCom" far, fb)
    show("CPU per request, manager / bare TestCom + QVCom" far, ratio(fm, fb))
    one = get("manager_real_users/ref/one_user", "items_per_second")
    eight = get("manager_real_users/service/eight_users", "items_per_second")
    show("requests/s, 1 logged-in user (real path)", one)
    show("requests/s, 8 logged-in users (real path)", eight)
    aim("8 users / 1 user (real path)", ratio(eight, one), ">=", 6)
    aim("8 users / 1 user (QVSDK stand-in)", ratio(get("manager_users/service/eight_users", "items_per_second"),
        get("manager_users/ref/one_user", "items_per_second")), ">=", 4)
    aim("requests/s without a user / plain cpp-httplib echo",
        ratio(get("manager_http/service/no_user", "items_per_second"),
              get("manager_http/ref/echo", "items_per_second")), ">=", 0.5)
    # The packet reader and writer as a speed: pugixml parse time / parse + write time.
    aim("packet parse + write speed / pugixml parse, 1 MB GBK",
        ratio(get("Packets/ref/gbk_1m", "real_time"), get("Packets/ours/gbk_1m", "real_time")), ">=", 1.0)
    aim("packet parse + write speed / pugixml parse, 1 KB UTF-8",
        ratio(get("Packets/ref/utf8_1k", "real_time"), get("Packets/ours/utf8_1k", "real_time")), ">=", 0.5)
    # The peak resident memory (VmHWM) of the HTTP service under each wave of partial requests,
    # the end of the wave included, against the bound: the default gathering budget (256 MB) and
    # its margin (192 MB).
    split("24k 64k 900k 7m", waves, " ")
    for (w = 1; w <= 4; w++) {
      aim("peak resident MB under " waves[w] " partial requests (VmHWM)",
          get("manager_memory/partial_requests/" waves[w] "/", "rss_peak_mb"), "<=", 448)
    }
    sessions = get("manager_memory/real/sessions", "sessions")
    show("logged-in sessions (real path)", sessions)
    aim("sessions whose account list came back", get("manager_memory/real/sessions", "answered"), "==", 1000)
    aim("resident MB with the sessions", get("manager_memory/real/sessions", "rss_mb"), "<", 400)
    # Bounded: one thread and a few descriptors per session, and a fixed number besides.
    aim("threads of the process", get("manager_memory/real/sessions", "threads"), "<=", 1200)
    aim("descriptors of the process", get("manager_memory/real/sessions", "descriptors"), "<=", 2500)
    aim("the next login refused with SDKM230 (1: yes)", get("manager_memory/real/sessions", "refused"), "==", 1)

    printf "{\n  \"summary\": [\n" > json
    for (i = 1; i <= count; i++) printf "    %s%s\n", summary[i], i < count ? "," : "" > json
    printf "  ],\n  \"figures\": [\n" > json
    for (i = 1; i <= rows; i++) { split(row[i], f, " ")
      printf "    {\"benchmark\": %s, \"column\": %s, \"value\": %s}%s\n", quote(f[1]), quote(f[2]),
             number(f[3]), i < rows ? "," : "" > json }
    printf "  ]\n}\n" > json
  }
' "$values"
echo "figures and aims as JSON: $json"

if [ "${#failed[@]}" -gt 0 ]; then
  echo >&2
  echo "benchmark programs that failed: ${failed[*]}" >&2
  exit 1
fi
