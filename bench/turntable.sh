#!/usr/bin/env bash
# Turntable CPU benchmark: the processor time Orbel uses while it plays with the turning record on
# screen and in the other states a user leaves it in all day, under each of Qt Quick's renderers,
# next to a plain Qt player (bench_reference_player: a small window with a position bar, Qt
# Multimedia, Qt's default renderer) playing the stand-in's preview audio in the same run.
#
# Orbel plays the demo user's liked songs from their page against orbel-standin; the user has
# Deezer linked, whose previews play through Qt Multimedia in the application itself, so both
# programs decode and play the same kind of file. Each state is measured over 10 s as the share of
# one core, split into the software rasteriser's threads (Mesa's llvmpipe, which draws OpenGL on
# the processor: the hardware path on a machine without a GPU) and the rest:
#  - playing, window shown (the now-playing panel's record turning), then the window hidden;
#  - at rest on the listen page, nothing playing, window shown, then hidden;
#  - at rest on the listen page with the app's reduce-motion setting on (the carousel, the record
#    and the head bar's avatar stand still);
#  - with the system's reduce-motion preference on (the avatar still, the record still turning),
#    playing, then paused once the record has settled.
# Then resident memory 5 s after the window maps (orbel-launch-watch), Orbel beside the bare
# window (bench_bare_window) under the same renderer.
# Figures are medians of the runs. ORBEL_RENDERER chooses the renderer (QT_QUICK_BACKEND=software
# too, so that a build from before that setting existed takes the software scene graph as well).
# Usage: scripts/headless bench/turntable.sh [runs] [build folder]   (defaults: 3, build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=${2:-build}
reference=$build/bench/bench_reference_player
bare=$build/bench/bench_bare_window
watch=$build/bench/orbel-launch-watch
for f in "$reference" "$bare" "$watch"; do
  [ -x "$f" ] || { echo "build $f first" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "needs an X server: run it under scripts/headless" >&2; exit 1; }
. bench/app-session.sh
# The app of that build talks to the stand-in on the ports it was built with.
port=$(sed -n 's|^[[:space:]]*OrbelAPIURL[[:space:]]*=[[:space:]]*http://127\.0\.0\.1:\([0-9]*\).*|\1|p' \
  "$(sed -n 's|^CMAKE_HOME_DIRECTORY:INTERNAL=||p' "$build/CMakeCache.txt")/Config.xcconfig" | head -n 1)
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "port $port is in use (another run against the stand-in?)" >&2; exit 1
fi
seconds=10
ticks=$(getconf CLK_TCK)

cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
# The processor time of the process's software-rasteriser threads.
raster_ticks() {
  local task sum=0
  for task in /proc/"$1"/task/*; do
    case $(cat "$task/comm" 2>/dev/null) in
      llvmpipe*|softpipe*) sum=$((sum + $(sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{print $12 + $13}'))) ;;
    esac
  done
  echo "$sum"
}
# "<total> <rasteriser>": the shares of one core the process used over the next $seconds seconds.
cpu_split() {
  local t0 r0 t1 r1
  t0=$(cpu_ticks "$1"); r0=$(raster_ticks "$1")
  sleep "$seconds"
  t1=$(cpu_ticks "$1"); r1=$(raster_ticks "$1")
  awk -v t=$((t1 - t0)) -v r=$((r1 - r0)) -v hz="$ticks" -v s="$seconds" \
      'BEGIN {printf "%.2f %.2f", 100 * t / hz / s, 100 * r / hz / s}'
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

# The renderer's environment for the runs that follow.
use_renderer() {
  export ORBEL_RENDERER=$1
  if [ "$1" = software ]; then export QT_QUICK_BACKEND=software; else unset QT_QUICK_BACKEND; fi
}

fresh_standin() {
  # A fresh stand-in each launch: it remembers this computer's first sign-in.
  start_standin
  curl -sf -o /dev/null -X POST -H 'Content-Type: application/json' \
      -d '{"newDeviceProviders": ["deezer"]}' "http://127.0.0.1:$port/__standin/settings"
}

# Starts the app with the given settings and waits for its main window; sets $pid.
orbel_main() {
  fresh_standin
  start_app "${1:-}"
  local line
  while IFS= read -r -t 90 line <&"${APP[0]}"; do
    case $line in "main-frame "*) break ;; esac
  done
  pid=$(descendant "$APP_PID" Orbel)
  [ -n "$pid" ] && ask stalls-off stalls-off >/dev/null
}
orbel_quit() {
  echo quit >&"${APP[1]}"
  stop_run
}

reference_run() {  # reference_run [--hidden]: prints "<total> <rasteriser>"
  fresh_standin
  "$reference" "http://127.0.0.1:$port/media/audio/bench.wav" "$@" >/dev/null 2>&1 &
  local player=$!
  sleep 3
  cpu_split "$player"
  kill "$player"; wait "$player" 2>/dev/null || true
  kill "$standin_pid" 2>/dev/null || true; wait "$standin_pid" 2>/dev/null || true
}

playing_run() {  # "<shown total> <shown raster> <hidden total> <hidden raster>" or nothing
  local pid shown hidden
  if orbel_main && click navLibrary4 && click playButton && playing; then
    sleep 3   # the record at full speed, the tonearm on it
    shown=$(cpu_split "$pid")
    ask hide hidden >/dev/null
    sleep 2
    hidden=$(cpu_split "$pid")
    echo "$shown $hidden"
  fi
  orbel_quit
}

rest_run() {  # at rest on the listen page: "<shown total> <shown raster> <hidden total> <hidden raster>"
  local pid shown hidden
  if orbel_main && click navListen; then
    sleep 3   # the page's images in, its entrance over
    shown=$(cpu_split "$pid")
    ask hide hidden >/dev/null
    sleep 2
    hidden=$(cpu_split "$pid")
    echo "$shown $hidden"
  fi
  orbel_quit
}

reduced_run() {  # the app's reduce-motion setting on, at rest on the listen page: "<total> <raster>"
  local pid
  if orbel_main '{"onboardingFinished": true, "reduceMotion": true}' && click navListen; then
    sleep 3
    cpu_split "$pid"
  fi
  orbel_quit
}

still_run() {  # the system's reduce motion (avatar still): "<playing total> <raster> <paused total> <raster>"
  local pid turning paused
  export ORBEL_REDUCE_MOTION=1
  if orbel_main && click navLibrary4 && click playButton && playing; then
    sleep 3
    turning=$(cpu_split "$pid")
    click panelPlayButton
    sleep 2   # the record slows down and settles
    paused=$(cpu_split "$pid")
    echo "$turning $paused"
  fi
  unset ORBEL_REDUCE_MOTION
  orbel_quit
}

# Resident memory 5 s after the window maps, in MiB: "<bare window> <Orbel>".
memory_run() {
  local home line bare_kib orbel_kib
  home=$(mktemp -d -t orbel-bench.XXXXXX)
  mkdir -p "$home"/{home,config/Orbel,data,cache,runtime}
  chmod 700 "$home/runtime"
  echo '{"onboardingFinished": true}' > "$home/config/Orbel/defaults.json"
  fresh_standin
  watch_one() {
    env -u DBUS_SESSION_BUS_ADDRESS -u ORBEL_AUTOMATION HOME="$home/home" XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        dbus-run-session -- scripts/with-keyring "$watch" --rss-after 5 --busy 6 --idle 1 -- "$@" 2>/dev/null | tail -n 1
  }
  line=$(watch_one "$bare"); bare_kib=$(sed -n 's/.*rss_kib=\([0-9]*\).*/\1/p' <<<"$line")
  line=$(watch_one "$app"); orbel_kib=$(sed -n 's/.*rss_kib=\([0-9]*\).*/\1/p' <<<"$line")
  kill "$standin_pid" 2>/dev/null || true; wait "$standin_pid" 2>/dev/null || true
  rm -rf "$home"
  [ -n "$bare_kib" ] && [ -n "$orbel_kib" ] && echo "$((bare_kib / 1024)) $((orbel_kib / 1024))"
}

declare -A fig   # fig[<renderer>.<measure>] = "value value …"
keep() {  # keep <renderer> <prefix> <values…>: fig[renderer.prefix.1], fig[renderer.prefix.2], …
  local renderer=$1 prefix=$2 i=1 value; shift 2
  for value in "$@"; do fig[$renderer.$prefix.$i]+="$value "; i=$((i + 1)); done
}

for run in $(seq 1 "$runs"); do
  unset ORBEL_RENDERER QT_QUICK_BACKEND
  # shellcheck disable=SC2046 # two numbers
  keep reference shown $(reference_run)
  # shellcheck disable=SC2046
  keep reference hidden $(reference_run --hidden)
  for renderer in software hardware; do
    use_renderer "$renderer"
    result=$(playing_run) || true
    if [ -n "$result" ]; then keep "$renderer" playing $result; else echo "run $run, $renderer: Orbel did not start playing" >&2; fi
    result=$(rest_run) || true
    [ -z "$result" ] || keep "$renderer" rest $result
    result=$(reduced_run) || true
    [ -z "$result" ] || keep "$renderer" reduced $result
    result=$(still_run) || true
    [ -z "$result" ] || keep "$renderer" still $result
    result=$(memory_run) || true
    [ -z "$result" ] || keep "$renderer" memory $result
    echo "run $run, $renderer: playing ${fig[$renderer.playing.1]:-–}| rest ${fig[$renderer.rest.1]:-–}|" \
         "reduced ${fig[$renderer.reduced.1]:-–}| memory ${fig[$renderer.memory.2]:-–}" >&2
  done
  unset ORBEL_RENDERER QT_QUICK_BACKEND
done

med() {  # med <key>: the median of the values kept under it, or –
  # shellcheck disable=SC2086 # a list of numbers
  if [ -n "${fig[$1]:-}" ]; then median ${fig[$1]}; else echo –; fi
}
# "total % (rasteriser r %)" for a measure's two values
split() {
  local total raster
  total=$(med "$1.$2.$3"); raster=$(med "$1.$2.$(($3 + 1))")
  if [ "$total" = – ] || [ "$raster" = – ] || [ "$raster" = 0 ] || [ "$raster" = 0.00 ]; then
    echo "$total %"
  else
    echo "$total % ($raster + $(awk -v t="$total" -v r="$raster" 'BEGIN {printf "%.2f", t - r}'))"
  fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf ((a != "–" && b > 0) ? "%.1f×" : "–"), a / b}'; }

echo "runs: $runs (medians); share of one core over ${seconds} s, in brackets the software rasteriser's"
echo "threads + the rest of the process; Xvfb"
echo
echo "| | reference player | Orbel, software scene graph | Orbel, hardware path |"
echo "|---|---|---|---|"
echo "| playing, window shown | $(split reference shown 1) | $(split software playing 1) | $(split hardware playing 1) |"
echo "| … ratio to the reference | | $(ratio "$(med software.playing.1)" "$(med reference.shown.1)") | $(ratio "$(med hardware.playing.1)" "$(med reference.shown.1)") |"
echo "| playing, window hidden | $(split reference hidden 1) | $(split software playing 3) | $(split hardware playing 3) |"
echo "| at rest on the listen page, window shown | | $(split software rest 1) | $(split hardware rest 1) |"
echo "| at rest, motion reduced (app setting) | | $(split software reduced 1) | $(split hardware reduced 1) |"
echo "| at rest, window hidden | | $(split software rest 3) | $(split hardware rest 3) |"
echo "| system reduce motion (avatar still): playing | | $(split software still 1) | $(split hardware still 1) |"
echo "| system reduce motion: paused, record settled | | $(split software still 3) | $(split hardware still 3) |"
echo
echo "| resident memory 5 s after the window maps | bare window | Orbel | difference |"
echo "|---|---|---|---|"
for renderer in software hardware; do
  b=$(med "$renderer.memory.1"); o=$(med "$renderer.memory.2")
  d=–
  [ "$b" = – ] || [ "$o" = – ] || d="+$(awk -v o="$o" -v b="$b" 'BEGIN {printf "%.0f", o - b}') MiB"
  echo "| $renderer | $b MiB | $o MiB | $d |"
done
