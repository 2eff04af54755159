#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/*_fuzz.cpp) with clang and libFuzzer, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each for a bounded time on a copy of
# its seed corpus (tests/fuzz/corpus/<target>/). Any crash, sanitizer report, leak or timeout
# makes libFuzzer exit non-zero and this script fail; the input that caused it is left in
# build/fuzz/artifacts/.
#
#   QV_FUZZ_SECONDS  time per target (default 60)
#   QV_FUZZ_JOBS     targets run at the same time (default 2)
#
#   run_fuzz.sh [build|run]   only builds, or only runs what was built (default: both)
set -euo pipefail
step=${1:-all}
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/build_common.sh"
source "$QV_TOP/tools/sanitizer_runtime.sh"
qv_steady_address_space "$BASH" "$0" "$@"
seconds=${QV_FUZZ_SECONDS:-60}
jobs=${QV_FUZZ_JOBS:-2}
out="$QV_TOP/build/fuzz"

if [ "$step" != run ]; then
  qv_build "$out" fuzz_targets -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=fuzz "${qv_clang[@]}"
fi
[ "$step" = build ] && exit 0

mkdir -p "$out/artifacts"
# The targets never touch the user's registry: their text settings come from the target itself.
export QVSDK_REGISTRY_DIR="$out/registry"
fuzz_one() {
  local target=$1 name corpus
  name=$(basename "$target")
  corpus="$out/corpus/$name"
  mkdir -p "$corpus"
  local dirs=("$corpus")
  [ -d "$QV_TOP/tests/fuzz/corpus/${name%_fuzz}" ] && dirs+=("$QV_TOP/tests/fuzz/corpus/${name%_fuzz}")
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/artifacts/$name-" "${dirs[@]}" >"$out/$name.log" 2>&1; then
    echo "fuzzed $name for ${seconds}s: no fault"
  else
    echo "fuzzing $name FAILED:"
    tail -n 60 "$out/$name.log"
    "$QV_TOP/tools/name_sanitizer_crashes.sh" logs "$out/$name.log" || true
    return 1
  fi
}

# At most $jobs targets at a time; every target runs, and any failure fails the script.
failed=0
running=0
for target in "$out"/fuzz/*_fuzz; do
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
