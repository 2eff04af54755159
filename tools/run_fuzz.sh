#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/*_fuzz.cpp) with clang and libFuzzer, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each for a bounded time on a copy of
# its seed corpus (tests/fuzz/corpus/<target>/). Any crash, sanitizer report, leak or timeout
# makes libFuzzer exit non-zero and this script fail; the input that caused it is left in
# build/fuzz/artifacts/.
#
#   QV_FUZZ_SECONDS  time per target (default 60)
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/build_common.sh"
seconds=${QV_FUZZ_SECONDS:-60}
out="$QV_TOP/build/fuzz"

qv_build "$out" fuzz_targets -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=fuzz \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14

mkdir -p "$out/artifacts"
# The targets never touch the user's registry: their text settings come from the target itself.
export QVSDK_REGISTRY_DIR="$out/registry"
for target in "$out"/fuzz/*_fuzz; do
  name=$(basename "$target")
  seeds="$QV_TOP/tests/fuzz/corpus/${name%_fuzz}"
  corpus="$out/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$name-" "$corpus" "$seeds"
done
