#!/usr/bin/env bash
# Installs what is needed, builds the library and the Java host stand-in, writes
# the demo data, and plays: the host starts the library, runs frames, and writes
# the last frame as out/frame.png and the log as out/log.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
tarmiq_install_deps

# Long enough for the intro, the legal notice (4 s), the main-menu loader and
# the title; a tap at frame 300 opens the front end.
frames="${1:-340}"
jobs="${TARMIQ_JOBS:-$(nproc)}"
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARMIQ_TESTS=ON
cmake --build build/play -j "$jobs" --target tarmiq tarmiq_host make_demo_data

out="$PWD/out"
rm -rf "$out"
mkdir -p "$out/assets" "$out/saves"
build/play/tools/make_demo_data "$out/assets"

export TARMIQ_ASSET_DIR="$out/assets/"
export TARMIQ_SAVE_DIR="$out/saves"
status=0
java -cp build/play/host/tarmiq_host.jar -Djava.library.path=build/play/src:build/play/host \
  com.corvane.android.KWNL.ZeltoRVQN.RX.HostMain --frames "$frames" --shot 3 --shot 60 --shot 290 --tap 300 \
  --out "$out" 2> "$out/log.txt" || status=$?
if [ "$status" -ne 0 ]; then
  echo "The game did not play (host exit code $status). Last lines of $out/log.txt:"
  tail -n 5 "$out/log.txt"
  exit 1
fi
if grep -q "Main menu loading failed" "$out/log.txt"; then
  grep "Main menu loading failed" "$out/log.txt"
  echo "the game stopped in its error state; see $out/log.txt"
  exit 1
fi
echo "Played $frames frames."
for shot in 3:intro 60:"legal notice" 290:title; do
  if [ -f "$out/frame-${shot%%:*}.png" ]; then
    echo "Frame ${shot%%:*} (${shot#*:}): $out/frame-${shot%%:*}.png"
  fi
done
echo "Last frame: $out/frame.png"
echo "Log:        $out/log.txt"
