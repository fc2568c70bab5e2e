#!/usr/bin/env bash
# Start-up benchmark: Orbel against orbel-standin, alternating in the same run with a bare Qt Quick
# window (bench_bare_window, one Text, the same Qt), each on a fresh home ("first launch") and then
# again on that home ("later launch"). Every figure is taken from outside by orbel-launch-watch:
#  - process start until the X server maps the first window;
#  - CPU used until then;
#  - resident memory 5 s after the window (the process and anything it started);
#  - CPU in the first 10 s after the window, and in the 5 s after that (idle).
# Each launch gets a D-Bus session and a keyring of its own, which are not counted. Orbel's home
# has the onboarding finished, so it goes on to the main window. Prints the medians and each
# Orbel figure's ratio to the bare window's.
# Usage: scripts/headless bench/startup.sh [runs] [build folder] [library size]
#        (defaults: 5, build, no large library; a size gives the stand-in's demo user that many
#        saved tracks, so the main window shows a library that large)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${2:-build}
library=${3:-}
bare=$build/bench/bench_bare_window
watch=$build/bench/orbel-launch-watch
for f in "$bare" "$watch"; do
  [ -x "$f" ] || { echo "build $f first" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "needs an X server: run it under scripts/headless" >&2; exit 1; }

. bench/app-session.sh
standin_args=()
[ -z "$library" ] || standin_args+=(--demo-library "$library")

# One launch of a program on a home: prints the watcher's line.
launch() {
  local home=$1; shift
  env -u DBUS_SESSION_BUS_ADDRESS -u ORBEL_AUTOMATION HOME="$home/home" XDG_CONFIG_HOME="$home/config" \
      XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
      dbus-run-session -- scripts/with-keyring "$watch" -- "$@" 2>/dev/null | tail -n 1
}

fresh_home() {
  local home
  home=$(mktemp -d -t orbel-bench.XXXXXX)
  mkdir -p "$home"/{home,config/Orbel,data,cache,runtime}
  chmod 700 "$home/runtime"
  echo '{"onboardingFinished": true}' > "$home/config/Orbel/defaults.json"
  echo "$home"
}

declare -A figures
record() {  # record <which> <watcher line>
  local which=$1 line=$2 pair
  for pair in $line; do
    figures[$which.${pair%%=*}]+="${pair#*=} "
  done
}

for run in $(seq 1 "$runs"); do
  # A fresh stand-in each run: it remembers this computer's first sign-in.
  start_standin "${standin_args[@]}"

  bare_home=$(fresh_home)
  orbel_home=$(fresh_home)
  for launch_kind in first later; do
    line=$(launch "$bare_home" "$bare")
    echo "run $run, bare window, $launch_kind launch: $line" >&2
    record "bare.$launch_kind" "$line"
    line=$(launch "$orbel_home" "$app")
    echo "run $run, Orbel, $launch_kind launch: $line" >&2
    record "orbel.$launch_kind" "$line"
  done

  kill "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null || true
  rm -rf "$bare_home" "$orbel_home"
done

row() {  # row <title> <key> <unit> <how: ratio|diff>
  local title=$1 key=$2 unit=$3 how=$4 kind b o
  printf '| %s |' "$title"
  for kind in first later; do
    if [ -z "${figures[bare.$kind.$key]:-}" ] || [ -z "${figures[orbel.$kind.$key]:-}" ]; then
      printf ' – | – |'; continue
    fi
    # shellcheck disable=SC2086 # the figures are a list of numbers
    b=$(median ${figures[bare.$kind.$key]})
    # shellcheck disable=SC2086
    o=$(median ${figures[orbel.$kind.$key]})
    if [ "$how" = ratio ]; then
      printf ' %s %s | %s %s (%s×) |' "$b" "$unit" "$o" "$unit" "$(awk -v o="$o" -v b="$b" 'BEGIN {printf "%.2f", (b > 0 ? o / b : 0)}')"
    else
      printf ' %s %s | %s %s (+%s %s) |' "$b" "$unit" "$o" "$unit" "$(awk -v o="$o" -v b="$b" 'BEGIN {printf "%.0f", o - b}')" "$unit"
    fi
  done
  echo
}
mib() { local key=$1 kind; for kind in bare.first bare.later orbel.first orbel.later; do
  figures[$kind.rss_mib]=$(for v in ${figures[$kind.$key]:-}; do echo $((v / 1024)); done | tr '\n' ' '); done; }
mib rss_kib

echo "runs: $runs${library:+, library of $library tracks} (medians)"
echo "| | bare window, first launch | Orbel, first launch | bare window, later launch | Orbel, later launch |"
echo "|---|---|---|---|---|"
row "process start → window mapped" map_ms ms ratio
row "CPU used before the window maps" cpu_before_map_ms ms ratio
row "resident memory 5 s after the window" rss_mib MiB diff
row "CPU in the first 10 s after the window" busy_cpu_pct % ratio
row "CPU in the 5 s after those (idle)" idle_cpu_pct % ratio
