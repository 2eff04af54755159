# Shared by the run and test scripts: configure and build one build folder.
#   qv_build <folder> <target|all> <cmake option>...
# QV_BUILD_JOBS limits the parallel jobs (default: every core).
# The sanitizer and fuzz builds compile with clang: at this code's -O0 it compiles in about half
# GCC's time, with the same sanitizers (and UBSan's function-type check on top).
qv_clang=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)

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
