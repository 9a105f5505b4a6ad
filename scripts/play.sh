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
#   bash scripts/play.sh [--road quick|event|licence]
#                        [--until race-end|front-end | --visit SCREEN[,SCREEN...] | --online] [--frames N] [--every N]
#
# --road plays that road alone; --until race-end stops on the first race's end
# menu; --frames N alone plays exactly
# N frames, wherever the road is by then (with --until: the most frames the
# road may take); --every N writes a PNG every N frames (default 60);
# --visit plays no race but visits the front-end screens named, each one's PNG
# in out/visit-SCREEN.png, and ends on the main menu.
# --online plays the online login: it starts the tests' online service and
# lobby server on 127.0.0.1 (tests/lib/orvalt_service.py, lobby_server.py),
# makes the account of TARMIQ_PLAY_ACCOUNT ("name:password", lower-case
# letters; default racer:vroomvroom) there, points the game's configuration
# setting (TARMIQ_ONLINE_CONFIG_URL) at the service, and the driver taps its
# way from the main menu to the login screen, types the account on the game's
# keyboard, logs in and opens the leaderboards from the server type screen;
# the road ends once their top ten (the service's racers, the player third
# and in orange) is shown.
set -euo pipefail
cd "$(dirname "$0")/.."

driver_args=()
online=0
while [ $# -gt 0 ]; do
  case "$1" in
    --online) online=1; driver_args+=(--online); shift ;;
    --road|--until|--visit|--frames|--every|--patience|--frame-ms)
      [ $# -ge 2 ] || { echo "play.sh: $1 needs a value" >&2; exit 2; }
      driver_args+=("$1" "$2"); shift 2 ;;
    [0-9]*) driver_args+=(--frames "$1"); shift ;; # the frame count alone, as before
    *) echo "usage: bash scripts/play.sh [--road quick|event|licence] [--until race-end|front-end | --visit SCREEN[,SCREEN...] | --online] [--frames N] [--every N]" >&2; exit 2 ;;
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

# A test server of tests/lib on loopback: its input is a FIFO held open by this
# shell, its lines go to out/NAME.out; the first says its port.
fixture_pids=()
stop_fixtures() {
  local pid
  for pid in "${fixture_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_fixtures EXIT
start_fixture() {
  local name="$1" script="$2" fd tries=0
  mkfifo "$out/$name.in"
  python3 -u "$script" < "$out/$name.in" > "$out/$name.out" 2> "$out/$name.err" &
  fixture_pids+=($!)
  exec {fd}> "$out/$name.in"
  printf -v "${name}_fd" '%s' "$fd"
  until grep -q '^port ' "$out/$name.out" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { echo "play.sh: $script did not start (see $out/$name.err)" >&2; exit 1; }
    sleep 0.1
  done
  printf -v "${name}_port" '%s' "$(sed -n 's/^port //p' "$out/$name.out" | head -n 1)"
}
# Sends one command and waits for its line, which must start with "ok".
fixture_command() {
  local name="$1" line="$2" fd_var="${1}_fd" tries=0 before reply
  before=$(wc -l < "$out/$name.out")
  echo "$line" >&"${!fd_var}"
  until [ "$(wc -l < "$out/$name.out")" -gt "$before" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { echo "play.sh: $name gave no answer to: ${line%% *}" >&2; exit 1; }
    sleep 0.1
  done
  reply="$(tail -n 1 "$out/$name.out")"
  case "$reply" in ok*) fixture_reply="$reply" ;; *) echo "play.sh: $name refused ${line%% *}: $reply" >&2; exit 1 ;; esac
}
if [ "$online" -eq 1 ]; then
  account="${TARMIQ_PLAY_ACCOUNT:-racer:vroomvroom}"
  start_fixture service tests/lib/orvalt_service.py
  start_fixture lobby tests/lib/lobby_server.py
  url="http://127.0.0.1:$service_port"
  fixture_command lobby "mode lobby"
  fixture_command service "account ${account%%:*} ${account#*:}"
  read -r _ uid _ <<< "$fixture_reply"
  fixture_command lobby "name $uid ${account%%:*}"
  fixture_command service "lobby 127.0.0.1:$lobby_port"
  fixture_command service "leader ${account%%:*} 60000 20"
  fixture_command service "answer 1 f|1|r|s|OstrelURL|$url/ope/svc.php|OstrDWURL|$url/ope/dw.php|type|1|QVPHPVerNo|3|"
  export TARMIQ_ONLINE_CONFIG_URL="$url"
  export TARMIQ_PLAY_ACCOUNT="$account"
  echo "Online service: $url, lobby server: 127.0.0.1:$lobby_port, account ${account%%:*}"
fi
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
