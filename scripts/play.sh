#!/usr/bin/env bash
# Installs what is needed, builds the library and the Java host stand-in, writes
# the demo data and the demo player's profile, and plays the main road: the
# host starts the library and its play driver plays intro, legal notice, title,
# then its three roads through the front end, each from the main menu back to
# it: a quick race (set up, raced, replayed), a career event (raced, rewarded)
# and a licence test (passed, rewarded); the run ends on the main menu. It
# prints the states and screens passed with their frame numbers and leaves in
# out/ a PNG of every screen once settled, one every N frames, a contact sheet
# of them, the last frame and the log.
#
#   bash scripts/play.sh [--road quick|event|licence] [--until race-end|front-end | --visit SCREEN[,SCREEN...]]
#                        [--frames N] [--every N]
#
# --road plays that road alone; --until race-end stops on the first race's end
# menu; --frames N alone plays exactly
# N frames, wherever the road is by then (with --until: the most frames the
# road may take); --every N writes a PNG every N frames (default 60);
# --visit plays no race but visits the front-end screens named, each one's PNG
# in out/visit-SCREEN.png, and ends on the main menu.
set -euo pipefail
cd "$(dirname "$0")/.."

driver_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --road|--until|--visit|--frames|--every|--patience|--frame-ms)
      [ $# -ge 2 ] || { echo "play.sh: $1 needs a value" >&2; exit 2; }
      driver_args+=("$1" "$2"); shift 2 ;;
    [0-9]*) driver_args+=(--frames "$1"); shift ;; # the frame count alone, as before
    *) echo "usage: bash scripts/play.sh [--road quick|event|licence] [--until race-end|front-end | --visit SCREEN[,SCREEN...]] [--frames N] [--every N]" >&2; exit 2 ;;
  esac
done

source scripts/deps.sh
tarmiq_install_deps

jobs="${TARMIQ_JOBS:-$(nproc)}"
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARMIQ_TESTS=ON
cmake --build build/play -j "$jobs" --target tarmiq tarmiq_host make_demo_data

out="$PWD/out"
rm -rf "$out"
mkdir -p "$out/assets" "$out/saves"
build/play/tools/make_demo_data "$out/assets" "$out/saves"

export TARMIQ_ASSET_DIR="$out/assets/"
export TARMIQ_SAVE_DIR="$out/saves"
status=0
java -cp build/play/host/tarmiq_host.jar -Djava.library.path=build/play/src:build/play/host \
  com.corvane.android.KWNL.ZeltoRVQN.RX.HostMain --play "${driver_args[@]}" \
  --out "$out" 2> "$out/log.txt" || status=$?
echo "Log:           $out/log.txt"
if [ "$status" -ne 0 ]; then
  echo "The road did not play to its end (host exit code $status)."
  # The game's own account: failed loads and their causes, else the last lines.
  if ! grep -E "failed|cannot|refused|missing" "$out/log.txt" | grep -v "^I/CORVANE: Soooo" | tail -n 5; then
    tail -n 5 "$out/log.txt"
  fi
  exit 1
fi
