#!/usr/bin/env bash
# CI: runs a test program once more as a user who is not root, so that a test that needs root to
# see what it checks fails CI, which runs as root:
#   .ci/run_as_user.sh <test program> [argument...]
# The user (QV_TEST_USER, default qvtest) is made when absent, without a home of its own; the
# program runs in a plain environment with a home and a temporary folder made for this run (its
# current folder the home) and removed after it. Folders on the way to the clone that the user
# cannot pass (root's home is 0700) are opened to it for the run, an ACL entry for that user where
# setfacl exists and o+x elsewhere, and restored at the end, also after a failure.
# Run by a user who is not root it does nothing but say so: the tests ran as such a user already.
set -euo pipefail
QV_TOP=$(cd "$(dirname "$0")/.." && pwd)
source "$QV_TOP/tools/sanitizer_runtime.sh"
user=${QV_TEST_USER:-qvtest}

if [ "$(id -u)" -ne 0 ]; then
  echo "Not root (uid $(id -u)): the tests ran as a user who is not root already, and no user" \
    "can be made here; the run as another user is skipped."
  exit 0
fi
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "No test program to run as another user: ${1:-none named}" >&2
  exit 1
fi
program=$(realpath -- "$1")
shift
# The sanitizer runtimes' address space, as the test command has it (the personality is kept
# across the change of user).
qv_steady_address_space "$BASH" "$0" "$program" "$@"

if ! id -u "$user" >/dev/null 2>&1; then
  useradd --no-create-home --user-group --shell /usr/sbin/nologin "$user"
fi
as_user() { setpriv --reuid="$user" --regid="$user" --init-groups "$@"; }

opened=()
opened_modes=()
scratch=
restore() {
  local i
  for i in "${!opened[@]}"; do
    if [ "${opened_modes[$i]}" = acl ]; then
      setfacl -x "u:$user" "${opened[$i]}"
    else
      chmod "${opened_modes[$i]}" "${opened[$i]}"
    fi
  done
  [ -z "$scratch" ] || rm -rf "$scratch"
}
trap restore EXIT

# open_way <folder>: each folder from / down to this one that the user cannot pass is opened to
# it, the highest first (the one below cannot be tried before).
open_way() {
  local folder=$1 way=() step
  while [ "$folder" != / ]; do
    way=("$folder" "${way[@]}")
    folder=$(dirname "$folder")
  done
  for step in "${way[@]}"; do
    as_user test -x "$step" && continue
    opened+=("$step")
    if command -v setfacl >/dev/null 2>&1; then
      opened_modes+=(acl)
      setfacl -m "u:$user:x" "$step"
    else
      opened_modes+=("$(stat -c %a "$step")")
      chmod o+x "$step"
    fi
    echo "Opened $step to $user for this run (restored at its end)"
  done
}
open_way "$QV_TOP"
open_way "$(dirname "$program")"
for needed in "$program" "$QV_TOP/tools/install_and_run.sh"; do
  as_user test -r "$needed" || {
    echo "$user cannot read $needed: the clone's files must be readable by others (umask 022)" >&2
    exit 1
  }
done

scratch=$(mktemp -d /tmp/qvtest-run.XXXXXX)
mkdir "$scratch/home" "$scratch/tmp"
chown -R "$user:" "$scratch"
environment=(PATH="$PATH" HOME="$scratch/home" TMPDIR="$scratch/tmp" USER="$user" LOGNAME="$user"
  LANG="${LANG:-C.UTF-8}")
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -z "${!name:-}" ] || environment+=("$name=${!name}")
done

echo "$(basename "$program") as $user (uid $(id -u "$user")), not root:"
start=$SECONDS
status=0
(cd "$scratch/home" && timeout --kill-after=30 900 setpriv --reuid="$user" --regid="$user" \
  --init-groups env -i "${environment[@]}" "$program" "$@") || status=$?
took=$((SECONDS - start))
printf '%s as %s: status %d in %dm%02ds\n' "$(basename "$program")" "$user" "$status" \
  $((took / 60)) $((took % 60))
exit "$status"
