#!/usr/bin/env bash
# Builds and runs the whole test suite: every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the tests labelled `concurrency` under ThreadSanitizer.
# At its end (also when a phase fails) it prints the wall time of each phase.
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/build_common.sh"

phase_names=()
phase_seconds=()
print_phase_times() {
  local status=$? i total=0
  echo
  echo "phase                      wall time"
  for i in "${!phase_names[@]}"; do
    printf '%-26s %4dm%02ds\n' "${phase_names[$i]}" $((phase_seconds[i] / 60)) $((phase_seconds[i] % 60))
    total=$((total + phase_seconds[i]))
  done
  printf '%-26s %4dm%02ds\n' "total" $((total / 60)) $((total % 60))
  [ "$status" -eq 0 ] || echo "(stopped by a failure in the last phase)"
}
trap print_phase_times EXIT
# phase <name> <command>...: runs the command and records its wall time, also when it fails.
phase() {
  local name=$1 start=$SECONDS status=0
  shift
  phase_names+=("$name")
  phase_seconds+=(0)
  "$@" || status=$?
  phase_seconds[${#phase_seconds[@]} - 1]=$((SECONDS - start))
  return "$status"
}

phase "dependencies" "$QV_TOP/tools/install_deps.sh"
jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

asan="$QV_TOP/build/asan"
phase "asan build" qv_build "$asan" all -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address
phase "asan tests" ctest --test-dir "$asan" --output-on-failure --parallel "$jobs" --timeout 300

# The fuzz targets, built with clang and run for a bounded time; a crash fails the run.
phase "fuzz build" "$QV_TOP/tools/run_fuzz.sh" build
phase "fuzz run" "$QV_TOP/tools/run_fuzz.sh" run

tsan="$QV_TOP/build/tsan"
phase "tsan build" qv_build "$tsan" concurrency_tests -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=thread
phase "tsan tests" ctest --test-dir "$tsan" -L concurrency --output-on-failure --parallel "$jobs" \
  --timeout 300
