#!/usr/bin/env bash
# Builds and runs the whole test suite: every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the tests labelled `concurrency` under ThreadSanitizer.
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/build_common.sh"

"$QV_TOP/tools/install_deps.sh"
jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

asan="$QV_TOP/build/asan"
qv_build "$asan" all -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address
ctest --test-dir "$asan" --output-on-failure --parallel "$jobs" --timeout 300

# The fuzz targets, built with clang and run for a bounded time; a crash fails the run.
"$QV_TOP/tools/run_fuzz.sh"

tsan="$QV_TOP/build/tsan"
qv_build "$tsan" concurrency_tests -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=thread
ctest --test-dir "$tsan" -L concurrency --output-on-failure --parallel "$jobs" --timeout 300
