#!/usr/bin/env bash
# Installs what is needed, then:
#  1. builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
#     test (unit tests, the JVM host test);
#  2. builds the whole tree again in a plain Release build without sanitizers,
#     with every benchmark, and runs the same tests there (no test may depend
#     on what the sanitizers change, and a benchmark that no longer compiles
#     fails here);
#  3. runs each fuzz target for a bounded time.
# TARMIQ_JOBS limits the parallel jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
tarmiq_install_deps

jobs="${TARMIQ_JOBS:-$(nproc)}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARMIQ_SANITIZE=ON -DTARMIQ_TESTS=ON
cmake --build build/test -j "$jobs"
(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 600)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARMIQ_SANITIZE=OFF -DTARMIQ_TESTS=ON \
  -DTARMIQ_BENCH=ON
cmake --build build/release -j "$jobs"
(cd build/release && ctest --output-on-failure -j "$jobs" --timeout 600)

if [ -f fuzz/CMakeLists.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARMIQ_FUZZ=ON -DTARMIQ_TESTS=OFF
  cmake --build build/fuzz -j "$jobs"
  bash fuzz/run.sh build/fuzz
fi
