#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/*_fuzz.cpp) with clang and libFuzzer, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each for a bounded time on a copy of
# its seed corpus (tests/fuzz/corpus/<target>/). Any crash, sanitizer report, leak or timeout
# makes libFuzzer exit non-zero and this script fail; the input that caused it is left in
# build/fuzz/artifacts/.
#
#   QV_FUZZ_SECONDS  time per target (default 60)
#   QV_FUZZ_CXX      the compiler (default clang++-14)
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
cxx=${QV_FUZZ_CXX:-clang++-14}
seconds=${QV_FUZZ_SECONDS:-60}
out="$QV_TOP/build/fuzz"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(ccache)

flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined
       -fno-sanitize-recover=undefined -I"$QV_TOP/framework" -I"$QV_TOP/platform/include"
       -I"$QV_TOP/platform/src" -DQVP_BUILDING)

# The platform and framework sources, compiled once into one archive from which each target
# takes only what it needs.
rm -rf "$out/obj" && mkdir -p "$out/obj" "$out/artifacts"
export cxx out
export QV_FLAGS="${flags[*]} -fsanitize=fuzzer-no-link"
export QV_LAUNCHER="${launcher[*]:-}"
find "$QV_TOP/platform/src" "$QV_TOP/framework" -mindepth 1 -maxdepth 2 -name '*.cpp' -print0 |
  xargs -0 -P "$(nproc)" -I{} sh -c \
    'o="$out/obj/$(echo "{}" | md5sum | cut -c1-12)_$(basename "{}" .cpp).o";
     $QV_LAUNCHER $cxx $QV_FLAGS -c "{}" -o "$o"'
rm -f "$out/libfuzzdeps.a"
ar rcs "$out/libfuzzdeps.a" "$out"/obj/*.o

for source in "$QV_TOP"/tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  target="$out/$name"
  "${launcher[@]}" "$cxx" "${flags[@]}" -fsanitize=fuzzer "$source" "$out/libfuzzdeps.a" \
    -lpugixml -lpthread -ldl -o "$target"
  seeds="$QV_TOP/tests/fuzz/corpus/${name%_fuzz}"
  corpus="$out/corpus/$name"
  mkdir -p "$corpus"
  # Tests never touch the user's registry: the text settings come from the target itself.
  export QVSDK_REGISTRY_DIR="$out/registry"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$name-" "$corpus" "$seeds"
done
