#!/usr/bin/env bash
# Turntable CPU benchmark: the processor time the application uses while it plays with the
# turning record on screen, and with its window hidden, each over 10 s, next to a plain Qt player
# (bench_reference_player: a small window with a position bar, Qt Multimedia) playing the stand-in's
# preview audio in the same run. The application plays the demo user's liked songs from their
# page against orbel-standin; the user has Deezer linked, whose previews play through Qt Multimedia
# in the application itself, so both programs decode and play the same kind of file.
# A second launch runs with the system's reduce-motion preference on: the head bar's avatar stands
# still, while the record, which follows only the app's own setting, still turns. It measures the
# window playing, then paused once the record has settled, so the difference is what the turning
# record costs. Figures are the share of one core, from /proc, medians of the runs.
# Usage: scripts/headless bench/turntable.sh [runs] [build folder]   (defaults: 3, build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=${2:-build}
reference=$build/bench/bench_reference_player
[ -x "$reference" ] || { echo "build $reference first" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "needs an X server: run it under scripts/headless" >&2; exit 1; }
. bench/app-session.sh
seconds=10
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Share of one core the process used over the next $seconds seconds, in per cent.
cpu_share() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$seconds"
  after=$(cpu_ticks "$1")
  awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" 'BEGIN {printf "%.2f", 100 * d / t / s}'
}
# The process named $2 among the descendants of $1.
descendant() {
  local pid child
  for pid in $(pgrep -P "$1"); do
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ]; then echo "$pid"; return; fi
    child=$(descendant "$pid" "$2") && [ -n "$child" ] && { echo "$child"; return; }
  done
  return 0
}
# Sends a command to the app and waits for its answer line.
ask() {
  local line
  echo "$1" >&"${APP[1]}"
  while IFS= read -r -t 20 line <&"${APP[0]}"; do
    case $line in "$2"*) echo "$line"; return 0 ;; esac
  done
  return 1
}
click() {
  local _
  for _ in $(seq 1 150); do
    [ "$(ask "click $1" click)" = clicked ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits until the panel shows the playing track's service badge.
playing() {
  local _
  for _ in $(seq 1 100); do
    [ "$(ask "find sourceBadge" find)" = "find yes" ] && return 0
    sleep 0.2
  done
  return 1
}

reference_run() {  # reference_run [--hidden]: prints the share
  "$reference" "http://127.0.0.1:$port/media/audio/bench.wav" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  cpu_share "$pid"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

# Starts the app, plays the liked songs and waits until they play; sets $pid to the app's process.
orbel_playing() {
  start_app
  local line
  while IFS= read -r -t 90 line <&"${APP[0]}"; do
    case $line in "main-frame "*) break ;; esac
  done
  pid=$(descendant "$APP_PID" Orbel)
  [ -n "$pid" ] && ask stalls-off stalls-off >/dev/null && click navLibrary4 && click playButton && playing
}

orbel_quit() {
  echo quit >&"${APP[1]}"
  stop_run
}

orbel_run() {  # prints "<visible share> <hidden share>" or nothing
  local pid visible hidden
  if orbel_playing; then
    sleep 3   # the record at full speed, the tonearm on it
    visible=$(cpu_share "$pid")
    ask hide hidden >/dev/null
    sleep 2
    hidden=$(cpu_share "$pid")
    echo "$visible $hidden"
  fi
  orbel_quit
}

still_run() {  # the avatar still: prints "<playing share> <paused share>" or nothing
  local pid turning paused
  export ORBEL_REDUCE_MOTION=1
  if orbel_playing; then
    sleep 3
    turning=$(cpu_share "$pid")
    click panelPlayButton
    sleep 2   # the record slows down and settles
    paused=$(cpu_share "$pid")
    echo "$turning $paused"
  fi
  orbel_quit
}

rv=() rh=() ov=() oh=() st=() sp=()
for run in $(seq 1 "$runs"); do
  # A fresh stand-in each run: it remembers this computer's first sign-in.
  start_standin
  curl -sf -o /dev/null -X POST -H 'Content-Type: application/json' \
      -d '{"newDeviceProviders": ["deezer"]}' "http://127.0.0.1:$port/__standin/settings"
  rv+=("$(reference_run)")
  rh+=("$(reference_run --hidden)")
  result=$(orbel_run) || true
  if [ -z "$result" ]; then echo "run $run: Orbel did not start playing" >&2; continue; fi
  read -r v h <<<"$result"
  ov+=("$v"); oh+=("$h")
  start_standin
  curl -sf -o /dev/null -X POST -H 'Content-Type: application/json' \
      -d '{"newDeviceProviders": ["deezer"]}' "http://127.0.0.1:$port/__standin/settings"
  result=$(still_run) || true
  if [ -z "$result" ]; then
    echo "run $run: Orbel did not start playing (avatar still)" >&2
    unset 'ov[-1]' 'oh[-1]'
    continue
  fi
  read -r t p <<<"$result"
  st+=("$t"); sp+=("$p")
  echo "run $run: reference ${rv[-1]} % shown, ${rh[-1]} % hidden; Orbel $v % shown, $h % hidden;" \
       "avatar still: $t % turning, $p % paused" >&2
done
[ ${#sp[@]} -gt 0 ] || { echo "no run finished" >&2; exit 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%.1f" : "-"), a / b}'; }
echo "runs: ${#sp[@]} (medians), share of one core over ${seconds} s, software rendering under Xvfb"
echo "playing, window shown:  Orbel $(median "${ov[@]}") %, reference player $(median "${rv[@]}") %, ratio $(ratio "$(median "${ov[@]}")" "$(median "${rv[@]}")")"
echo "playing, window hidden: Orbel $(median "${oh[@]}") %, reference player $(median "${rh[@]}") %"
echo "avatar still, shown:    Orbel playing $(median "${st[@]}") %, paused $(median "${sp[@]}") %"
