#!/usr/bin/env bash
# Installs what is needed, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test (unit tests, the JVM host test),
# then a bounded run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
tarmiq_install_deps

jobs="${TARMIQ_JOBS:-$(nproc)}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARMIQ_SANITIZE=ON -DTARMIQ_TESTS=ON
cmake --build build/test -j "$jobs"
(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 600)

if [ -f fuzz/CMakeLists.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARMIQ_FUZZ=ON -DTARMIQ_TESTS=OFF
  cmake --build build/fuzz -j "$jobs"
  bash fuzz/run.sh build/fuzz
fi
