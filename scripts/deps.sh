#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need (only the
# missing ones). Sourced by play.sh and test.sh.
set -euo pipefail

TARMIQ_PACKAGES=(
  cmake ninja-build g++ pkg-config
  zlib1g-dev libopenjp2-7-dev libfreetype-dev libpng-dev libgloox-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  openjdk-17-jdk-headless
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  iproute2 python3
)

tarmiq_install_deps() {
  local missing=()
  for p in "${TARMIQ_PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" </dev/null
  fi
  export JAVA_HOME=/usr/lib/jvm/java-17-openjdk-amd64
  export PATH="$JAVA_HOME/bin:$PATH"
}
