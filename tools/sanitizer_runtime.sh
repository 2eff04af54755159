# shellcheck shell=bash
# Shared by the test and fuzz commands: keeps the sanitizer runtimes of clang 14 from failing on
# their own, before or after a program has done its work, and warns of what they cannot bear.
#
# The runtimes put their shadow memory at fixed addresses. A kernel that randomizes mmap with more
# than 28 bits (vm.mmap_rnd_bits 32, the default of newer distributions) may place the program or
# a library inside those ranges: ThreadSanitizer then stops every program with "unexpected memory
# mapping", and AddressSanitizer dies now and then of a segmentation fault at start, before it can
# report anything. Newer runtimes restart themselves without address randomization when they meet
# it; these runtimes do not, so the commands do it for their whole process tree.
#
# tools/name_sanitizer_crashes.sh names such a failure when one still happens.

qv_mmap_bits_the_runtimes_bear=28

# qv_steady_address_space <program> <argument>...: where the kernel randomizes more than the
# runtimes bear, starts the command again without address randomization (setarch -R: a
# personality of this process tree alone, needing no privilege) and does not return. Where the
# personality is refused (some container profiles), lowers the randomization to 28 bits as root
# or with sudo, as tools/install_deps.sh installs packages, and says so: it stays lowered, since
# restoring it at the end would break another run still going on the same machine. Otherwise
# warns and returns.
qv_steady_address_space() {
  local bits personality
  bits=$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null) || return 0
  [ "$bits" -gt "$qv_mmap_bits_the_runtimes_bear" ] || return 0
  # ADDR_NO_RANDOMIZE (0x0040000) set already: this is the restarted command, or its caller's.
  personality=$(cat /proc/self/personality 2>/dev/null) || personality=0
  (((0x$personality & 0x0040000) == 0)) || return 0
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    echo "vm.mmap_rnd_bits is $bits, more than the sanitizer runtimes bear: running without" \
      "address randomization (setarch -R)"
    exec setarch "$(uname -m)" -R "$@"
  fi
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo -n)
  if "${sudo_cmd[@]}" sysctl -q -w "vm.mmap_rnd_bits=$qv_mmap_bits_the_runtimes_bear" \
    >/dev/null 2>&1; then
    echo "vm.mmap_rnd_bits lowered from $bits to $qv_mmap_bits_the_runtimes_bear for the" \
      "sanitizer runtimes (address randomization without setarch -R is refused here);" \
      "'sysctl vm.mmap_rnd_bits=$bits' restores it"
    return 0
  fi
  echo "warning: vm.mmap_rnd_bits is $bits and neither setarch -R nor lowering it is allowed:" \
    "the sanitizer runtimes may crash at start (run 'sysctl vm.mmap_rnd_bits=28' as root)" >&2
}

# qv_warn_if_leak_check_cannot_trace: the exit-time leak check stops the program's threads with
# ptrace; where ptrace is refused it fails every program that ends. Says so before the build
# rather than after the tests.
qv_warn_if_leak_check_cannot_trace() {
  local scope tracer
  scope=$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null) || scope=0
  tracer=$(awk '/^TracerPid:/ { print $2 }' /proc/self/status 2>/dev/null) || tracer=0
  if [ "$scope" -ge 3 ] || { [ "$scope" -ge 2 ] && [ "$(id -u)" -ne 0 ]; }; then
    echo "warning: kernel.yama.ptrace_scope is $scope: the leak check cannot stop the threads" \
      "of a program and will fail each one at its exit" >&2
  fi
  if [ "${tracer:-0}" -ne 0 ]; then
    echo "warning: this command runs under a tracer (process $tracer): the leak check does not" \
      "work under ptrace and will fail each program at its exit" >&2
  fi
  return 0
}
