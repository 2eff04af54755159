#!/usr/bin/env bash
# The compiler launcher of the build (cmake/QvBuildSpeed.cmake): runs one compile through ccache,
#   compiler_cache.sh <checkout> <ccache> <compiler> <argument>...
#
# A precompiled header holds the absolute paths of the checkout it was made in, so its bytes differ
# from one clone to the next and every object that uses one would miss the cache in a second
# clone. ccache hashes "<header>.pch.sum" in place of the header when it finds one
# (pch_external_checksum): beside each precompiled header this writes a digest of what the header
# is made from (the command and the content of every file it read), with the checkout's paths
# made relative, so equal inputs give equal digests in any clone.
set -u
checkout=$1
shift
"$@" || exit

output='' depfile='' previous=''
for argument in "$@"; do
  case $previous in
    -o) output=$argument ;;
    -MF) depfile=$argument ;;
  esac
  previous=$argument
done
case $output in
  *.pch | *.gch) ;;
  *) exit 0 ;;
esac

# Without the list of files read, ccache hashes the header itself.
if [ -z "$depfile" ] || [ ! -f "$depfile" ]; then
  rm -f "$output.sum"
  exit 0
fi
relative() { sed "s#${checkout}#.#g"; }
{
  printf '%s\n' "${@:2}" | relative
  # The depfile names the output, then every file read; a line ends with a backslash.
  tr -s ' \\' '\n\n' <"$depfile" | tail -n +2 | sed '/^$/d' | sort -u |
    xargs -r -d '\n' sha256sum | relative
} | sha256sum >"$output.sum.tmp" && mv "$output.sum.tmp" "$output.sum"
