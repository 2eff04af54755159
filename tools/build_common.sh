# Shared by the run and test scripts: configure and build one build folder.
#   qv_build <folder> <target|all> <cmake option>...
# QV_BUILD_JOBS limits the parallel jobs (default: every core).
qv_generator() {
  if command -v ninja >/dev/null 2>&1; then echo "-GNinja"; fi
}

qv_build() {
  local dir=$1 target=$2
  shift 2
  # Each step returns on failure: the caller may run this where errexit does not apply.
  cmake -S "$QV_TOP" -B "$dir" $(qv_generator) "$@" >/dev/null || return
  local jobs=${QV_BUILD_JOBS:-$(nproc)}
  if [ "$target" = all ]; then
    cmake --build "$dir" --parallel "$jobs"
  else
    cmake --build "$dir" --parallel "$jobs" --target "$target"
  fi
}
