#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need (only the
# missing ones). Sourced by play.sh and test.sh.
set -euo pipefail

TARMIQ_PACKAGES=(
  cmake ninja-build g++ pkg-config
  zlib1g-dev libopenjp2-7-dev libfreetype-dev libpng-dev libjpeg-dev libgif-dev libgloox-dev libexpat1-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  openjdk-17-jdk-headless
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  iproute2 python3
  prosody openssl
)

# apt-get that waits for the package locks another apt-get holds (the other
# README command started at the same time): the dpkg lock through apt's own
# lock timeout, the package lists' lock, which apt-get update takes without
# waiting, by trying again every 5 s for up to 10 minutes.
tarmiq_apt_get() {
  local sudo="$1"
  shift
  local tries=0 out status
  while :; do
    local status=0
    out="$(DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@" </dev/null 2>&1)" ||
      status=$?
    if [ "$status" -eq 0 ]; then
      [ -z "$out" ] || printf '%s\n' "$out"
      return 0
    fi
    if printf '%s' "$out" | grep -q "Could not get lock" && [ "$tries" -lt 120 ]; then
      [ "$tries" -gt 0 ] || echo "Waiting for the package lock another apt-get holds"
      tries=$((tries + 1))
      sleep 5
      continue
    fi
    printf '%s\n' "$out" >&2
    return "$status"
  done
}

tarmiq_install_deps() {
  local missing=()
  for p in "${TARMIQ_PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    tarmiq_apt_get "$sudo" update -qq
    # The chat tests run their own prosody: the system's instance must not
    # start (and listen on 5222) when the package is installed. A policy-rc.d
    # that refuses every start holds during the install, unless one exists.
    local policy=/usr/sbin/policy-rc.d own_policy=0
    if [ ! -e "$policy" ]; then
      printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
      $sudo chmod 755 "$policy"
      own_policy=1
    fi
    local status=0
    tarmiq_apt_get "$sudo" install -y -qq "${missing[@]}" || status=$?
    [ "$own_policy" -eq 0 ] || $sudo rm -f "$policy"
    [ "$status" -eq 0 ] || return "$status"
  fi
  export JAVA_HOME=/usr/lib/jvm/java-17-openjdk-amd64
  export PATH="$JAVA_HOME/bin:$PATH"
}
