#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need. Safe to run again:
# packages already present are skipped without touching the package lists.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache mold pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libsqlite3-dev sqlite3 zlib1g-dev libminizip-dev
  libssl-dev openssl libboost-dev libcurl4-openssl-dev libcpp-httplib-dev libxlsxwriter-dev
  openjdk-17-jdk-headless
  clang-14 libclang-rt-14-dev
  libxml2-dev
  libjpeg62-turbo-dev libgif-dev libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  curl
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
  xvfb xauth openbox trayer tango-icon-theme librsvg2-bin libx11-dev libxtst-dev
  iputils-ping traceroute iproute2 xdg-utils file
  # an interactive shell of its own habits, under which the run command's terminal tests run too
  zsh
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
