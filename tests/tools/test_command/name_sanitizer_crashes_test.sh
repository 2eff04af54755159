#!/usr/bin/env bash
# Runs a small ctest project whose tests end as sanitized programs do, then checks which of them
# tools/name_sanitizer_crashes.sh blames on the sanitizer runtime: the runtime's own failures are
# named, a fault that a sanitizer reported, a plain failure and a passing test are not.
#   name_sanitizer_crashes_test.sh <name_sanitizer_crashes.sh> <ctest>
set -euo pipefail
namer=$1 ctest=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-sanitizer-crashes.XXXXXX")
trap 'rm -rf "$work"' EXIT

# name | what the test prints | how it ends | what the namer must say of it ("-": nothing)
cases=(
  "tsan_mapping|FATAL: ThreadSanitizer: unexpected memory mapping 0x55-0x56|exit 66|ThreadSanitizer could not lay out its shadow memory"
  "asan_shadow|==1==Shadow memory range interleaves with an existing memory mapping.|exit 1|AddressSanitizer could not lay out its shadow memory"
  "tracer|Tracer caught signal 11: addr=0x0\n==1==LeakSanitizer has encountered a fatal error.|exit 1|the leak check's thread tracer crashed"
  "leak_check_refused|==1==LeakSanitizer has encountered a fatal error.|exit 1|the leak check could not stop the program's threads"
  "runtime_check|==1==AddressSanitizer CHECK failed: sanitizer_common.cpp:50 \"((0)) != (0)\"|exit 1|an internal check of the sanitizer runtime failed"
  "silent_segv|[ RUN      ] Start.Begins|kill -SEGV \$\$|died of a segmentation fault that its sanitizer never reported"
  "reported_segv|==1==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000|kill -SEGV \$\$|-"
  "heap_overflow|==1==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x6020|exit 1|-"
  "leak_found|==1==ERROR: LeakSanitizer: detected memory leaks|exit 23|-"
  "assertion|Expected equality of these values|exit 1|-"
  "passing_with_words|Tracer caught signal (a test that prints the words and passes)|exit 0|-"
  "Languages/Parameters.Named/English  # GetParam() = \"English\"|FATAL: ThreadSanitizer: unexpected memory mapping 0x55-0x56|exit 66|ThreadSanitizer could not lay out its shadow memory"
  "Roads/Parameters.Named/Console  # GetParam() = false|[ RUN      ] Start.Begins|kill -SEGV \$\$|died of a segmentation fault that its sanitizer never reported"
)

mkdir -p "$work/project"
{
  echo 'cmake_minimum_required(VERSION 3.20)'
  echo 'project(sanitizer_crashes NONE)'
  echo 'enable_testing()'
  for i in "${!cases[@]}"; do
    IFS='|' read -r name printed ending _ <<<"${cases[i]}"
    printf '%s\n' "$printed" >"$work/project/$i.txt"
    echo "add_test(NAME \"${name//\"/\\\"}\" COMMAND sh -c \"cat $work/project/$i.txt; $ending\")"
  done
} >"$work/project/CMakeLists.txt"
# The lines the test programs print hold "\n" for a line break.
sed -i 's/\\n/\n/g' "$work/project"/*.txt
cmake -S "$work/project" -B "$work/build" >/dev/null
(cd "$work/build" && "$ctest" --output-on-failure >"$work/console.log" 2>&1) || true

status=0
"$namer" ctest "$work/console.log" "$work/build/Testing/Temporary/LastTest.log" \
  >"$work/named.txt" || status=$?
[ "$status" -eq 0 ] || { echo "the namer named nothing (status $status)"; exit 1; }

failed=0
for row in "${cases[@]}"; do
  IFS='|' read -r name _ _ expected <<<"$row"
  said=$(grep -F "  $name: " "$work/named.txt" || true)
  if [ "$expected" = "-" ]; then
    [ -z "$said" ] || { echo "$name: named though the program itself failed: $said"; failed=1; }
  elif [[ "$said" != *"$expected"* ]]; then
    echo "$name: expected \"$expected\", got \"$said\""
    failed=1
  fi
done

# A run where nothing is the runtime's fault says nothing and reports so.
cp "$work/console.log" "$work/console_plain.log"
for row in "${cases[@]}"; do
  IFS='|' read -r name _ _ expected <<<"$row"
  [ "$expected" = "-" ] || grep -vF -- " - $name (" "$work/console_plain.log" >"$work/kept" || true
  [ "$expected" = "-" ] || mv "$work/kept" "$work/console_plain.log"
done
if "$namer" ctest "$work/console_plain.log" "$work/build/Testing/Temporary/LastTest.log" \
  >"$work/plain.txt"; then
  echo "named a runtime failure among the program's own failures:"; cat "$work/plain.txt"
  failed=1
fi

# A fuzz target's log: the same words name it.
printf 'INFO: Seed: 1\nFATAL: ThreadSanitizer: unexpected memory mapping 0x1-0x2\n' >"$work/a_fuzz.log"
printf '==1==ERROR: AddressSanitizer: heap-use-after-free\n' >"$work/b_fuzz.log"
"$namer" logs "$work/a_fuzz.log" "$work/b_fuzz.log" >"$work/fuzz.txt" || true
grep -q "^  a_fuzz.log: ThreadSanitizer could not" "$work/fuzz.txt" || { echo "fuzz log not named"; failed=1; }
if grep -q "b_fuzz.log" "$work/fuzz.txt"; then echo "a fuzz finding named as the runtime's"; failed=1; fi

if [ "$failed" -ne 0 ]; then
  echo "--- what the namer said:"; cat "$work/named.txt"
  exit 1
fi
echo "every failure of the runtime named, none of the programs' own"
