#!/usr/bin/env bash
# Names the failures that the sanitizer runtime itself caused, not a fault the program showed:
# the runtime unable to lay out its shadow memory, its leak check's tracer crashing or refused at
# exit, one of its internal checks failing, or a program dying of a segmentation fault that its
# sanitizer never reported (it reports every fault of the program itself). Every other failure is
# left as it is: nothing is retried or forgiven, the failure only gets its cause said plainly.
#
#   name_sanitizer_crashes.sh ctest <ctest's console output> <its Testing/Temporary/LastTest.log>
#   name_sanitizer_crashes.sh logs <program log>...
#
# Prints one line for each failure it names; exits 0 when it named one, 1 when none.
set -euo pipefail

# The runtime's own words, each with what it means, checked in this order.
signs=(
  "ThreadSanitizer: unexpected memory mapping"
  "ThreadSanitizer could not lay out its shadow memory: the program or a library sits where the
 shadow must go (a kernel randomizing mmap with more than 28 bits)"
  "Shadow memory range interleaves with an existing memory mapping"
  "AddressSanitizer could not lay out its shadow memory: the program or a library sits where the
 shadow must go (a kernel randomizing mmap with more than 28 bits)"
  "Tracer caught signal"
  "the leak check's thread tracer crashed at the program's exit, after its work"
  "LeakSanitizer has encountered a fatal error"
  "the leak check could not stop the program's threads at its exit (ptrace refused, or the
 program traced), so no leak was looked for"
  "Sanitizer CHECK failed:"
  "an internal check of the sanitizer runtime failed"
)

mmap_bits=$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo unknown)
named=0

# say <who> <meaning> <evidence>
say() {
  if [ "$named" -eq 0 ]; then
    echo
    echo "The sanitizer runtime itself failed here, not the program under test:"
  fi
  named=1
  printf '  %s: %s\n' "$1" "$(tr -s '\n' ' ' <<<"$2" | sed 's/ $//')"
  [ -z "$3" ] || printf '    (%s)\n' "$3"
}

# name_from_output <who> <file>: names the first sign found in the output; 1 when none is there.
name_from_output() {
  local i line
  for ((i = 0; i < ${#signs[@]}; i += 2)); do
    line=$(grep -m1 -F -- "${signs[i]}" "$2" || true)
    if [ -n "$line" ]; then
      say "$1" "${signs[i + 1]}" "$line"
      return 0
    fi
  done
  return 1
}

# output_of <test> <LastTest.log>: the output ctest kept of one test.
output_of() {
  awk -v test="$1" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); mine = ($0 == test); next }
    mine && /^<end of output>$/ { mine = 0; next }
    mine && !started && /^Output:$/ { started = 1; getline; next }
    mine && started { print }
  ' "$2"
}

case ${1:-} in
  ctest)
    console=$2 last_log=$3
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    # ctest's closing list: "<tab>  12 - name (Failed)", or (SEGFAULT), (Timeout)...; a name may
    # hold spaces ("Languages/Test.Name/English  # GetParam() = ...").
    while IFS= read -r line; do
      test=${line% (*} reason=${line##*(}
      reason=${reason%)}
      output_of "$test" "$last_log" >"$output"
      name_from_output "$test" "$output" && continue
      if [ "$reason" = SEGFAULT ] && ! grep -q "Sanitizer" "$output"; then
        say "$test" "died of a segmentation fault that its sanitizer never reported: the runtime
 crashed, most often at start over the address layout (vm.mmap_rnd_bits is $mmap_bits)" ""
      fi
    done < <(sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \(.* (.*)\)$/\1/p' "$console")
    ;;
  logs)
    shift
    for log in "$@"; do
      name_from_output "$(basename "$log")" "$log" || true
    done
    ;;
  *)
    echo "usage: $0 ctest <console output> <LastTest.log> | logs <log>..." >&2
    exit 2
    ;;
esac
[ "$named" -eq 1 ]
