#!/usr/bin/env bash
# Builds and runs the whole test suite: every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz targets for a bounded time, then the tests labelled
# `concurrency` under ThreadSanitizer, and the allocator's return of freed memory in a small
# build without sanitizers (whose allocators keep freed memory). The benchmarks are compiled, not
# run. At its end (also when a phase fails) it prints the wall time of each phase.
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/build_common.sh"
source "$QV_TOP/tools/sanitizer_runtime.sh"
# Before anything runs: the builds run sanitized tools too.
qv_steady_address_space "$BASH" "$0" "$@"
qv_warn_if_leak_check_cannot_trace

mkdir -p "$QV_TOP/build"
phase_log="$QV_TOP/build/phase_times.txt"
: >"$phase_log"
run_start=$SECONDS
print_phase_times() {
  local status=$? name seconds total=$((SECONDS - run_start))
  echo
  echo "phase                           wall time"
  while IFS=$'\t' read -r name seconds; do
    printf '%-31s %4dm%02ds\n' "$name" $((seconds / 60)) $((seconds % 60))
  done <"$phase_log"
  printf '%-31s %4dm%02ds\n' "whole run" $((total / 60)) $((total % 60))
  [ "$status" -eq 0 ] || echo "(stopped by a failure)"
}
trap print_phase_times EXIT
# phase <name> <command>...: runs the command and records its wall time, also when it fails.
phase() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  printf '%s\t%d\n' "$name" $((SECONDS - start)) >>"$phase_log"
  return "$status"
}

# run_ctest <build folder> <ctest option>...: runs the tests; on a failure, names those that the
# sanitizer runtime itself failed (tools/name_sanitizer_crashes.sh).
run_ctest() {
  local dir=$1 status=0
  shift
  ctest --test-dir "$dir" "$@" 2>&1 | tee "$dir/ctest_console.log" || status=$?
  if [ "$status" -ne 0 ]; then
    "$QV_TOP/tools/name_sanitizer_crashes.sh" ctest "$dir/ctest_console.log" \
      "$dir/Testing/Temporary/LastTest.log" || true
  fi
  return "$status"
}

phase "dependencies" "$QV_TOP/tools/install_deps.sh"
jobs=$(nproc)
# Every program of the sanitizer builds carries the sanitizer options it needs
# (cmake/sanitizer/sanitizer_defaults.c), whatever environment a test gives it; ASAN_OPTIONS,
# UBSAN_OPTIONS or TSAN_OPTIONS in this command's environment still add to them.

asan="$QV_TOP/build/asan"
tsan="$QV_TOP/build/tsan"
plain="$QV_TOP/build/plain"
phase "asan build" qv_build "$asan" all -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address \
  -DQV_BUILD_BENCHMARKS=ON "${qv_clang[@]}"
# The benchmarks, the fuzz targets and the ThreadSanitizer build compile beside the
# AddressSanitizer tests, at the lowest CPU priority: many tests wait on sockets, timers and child
# processes and leave the cores idle, and the tests keep the cores whenever they want them. Their
# output goes to a file, shown on failure.
# The benchmarks are compiled in the AddressSanitizer build, where every library they link is
# built already (a few sources and links more), so that a change of an interface cannot break
# them unseen; tools/run_benchmarks.sh runs them in a Release build of their own.
later_builds() {
  renice -n 19 -p "$BASHPID" >/dev/null
  phase "benchmark build (beside tests)" cmake --build "$asan" --parallel "${QV_BUILD_JOBS:-$jobs}" \
    --target benchmarks &&
    phase "fuzz build (beside tests)" "$QV_TOP/tools/run_fuzz.sh" build &&
    phase "tsan build (beside tests)" qv_build "$tsan" concurrency_tests \
      -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=thread "${qv_clang[@]}" &&
    phase "allocator build (beside tests)" qv_build "$plain" manager_memory_tests \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo "${qv_clang[@]}"
}
# The tests leave about a third of the cores idle while they wait on their windows, child
# processes, sockets and timers (the builds beside them take it when cold): half as many tests
# again as cores keep the cores busy.
test_jobs=$((jobs + (jobs + 1) / 2))
later_log="$QV_TOP/build/later_builds.log"
later_builds >"$later_log" 2>&1 &
later_pid=$!
tests_status=0
phase "asan tests" run_ctest "$asan" --output-on-failure --parallel "$test_jobs" --timeout 300 ||
  tests_status=$?
# Beside the tests the builds yield to them. Once the tests are over they must not go on yielding
# to whatever else a busy machine runs, which leaves the lowest priority next to nothing: what is
# left of them goes on at the normal priority.
renice_tree() {
  local child
  renice -n 0 -p "$1" >/dev/null 2>&1 || sudo -n renice -n 0 -p "$1" >/dev/null 2>&1 || return 0
  # Renewed before its children are listed: a child it starts from now on inherits the priority.
  for child in $(ps -o pid= --ppid "$1"); do renice_tree "$child"; done
}
renice_tree "$later_pid"
later_status=0
phase "waiting for later builds" wait "$later_pid" || later_status=$?
if [ "$later_status" -ne 0 ]; then
  echo "The benchmark, fuzz, ThreadSanitizer or allocator build failed:"
  tail -n 80 "$later_log"
fi
[ "$tests_status" -eq 0 ] && [ "$later_status" -eq 0 ] || exit 1

# The fuzz targets run for a bounded time; a crash fails the run.
phase "fuzz run" "$QV_TOP/tools/run_fuzz.sh" run

phase "tsan tests" run_ctest "$tsan" -L concurrency --output-on-failure --parallel "$jobs" \
  --timeout 300

# The one program of that build: resident memory after large requests and a wave of connections.
phase "allocator tests" run_ctest "$plain" -R '^manager_memory_tests$' --no-tests=error \
  --output-on-failure --timeout 300
