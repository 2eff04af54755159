# shellcheck shell=bash
# Shared by the run command's scripts, sourced first: the standard streams that the script's
# caller closed (2>&-, <&-) are /dev/null for the script and everything it starts, as they are for
# qvrun (which opens /dev/null on a closed one). Bash puts the script's own file (read-only) on the
# first closed one when it opens the script, where the run and its programs would otherwise get it
# as their input or their error output; another left closed would be taken by the next file the
# script or a program opens.
qv_open_closed_streams() {
  local script=$1 fd
  # Without /proc nothing can be told: the streams stay as they are.
  [ -d "/proc/$$/fd" ] || return 0
  for fd in 0 1 2; do
    if [ ! -e "/proc/$$/fd/$fd" ] || [ "/proc/$$/fd/$fd" -ef "$script" ]; then
      if [ "$fd" = 0 ]; then exec </dev/null; else eval "exec $fd>/dev/null"; fi
    fi
  done
}
