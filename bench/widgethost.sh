#!/usr/bin/env bash
# Processor time of the real widget host over a stored snapshot that nothing updates:
#  - stale: "playing", stored without a writer (as an earlier build stored it), its track over
#    70 s before the host starts;
#  - reference: the same track paused, which the host draws once and then leaves alone.
# Each host runs SECONDS seconds (after 5 s to start) in its own config and cache folders; the
# script prints each one's processor time as a share of one core, and the ratio stale/reference.
# Usage: scripts/headless bench/widgethost.sh [seconds] [build folder]   (defaults: 20, build)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${2:-build}
host=$build/bin/orbel-widget-host
[ -x "$host" ] || { echo "no $host: build first (scripts/build orbel-widget-host)" >&2; exit 1; }
ticks_per_second=$(getconf CLK_TCK)
suite=$(sed -n 's/.*suite = "\([^"]*\)".*/\1/p' Orbel/playback/NowPlaying.h)

# Processor ticks (user and system) the process has used so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Prints the host's processor time over the measured seconds, in per cent of one core.
measure() {
  local playing=$1 folders
  folders=$(mktemp -d)
  local now at
  now=$(date +%s)
  # A 200 s track that started 270 s ago: over for 70 s.
  at=$((now - 270))
  mkdir -p "$folders/config/$suite"
  local snapshot
  snapshot=$(printf '{"title":"Nuit d\\u2019\\u00e9t\\u00e9","artist":"Lune Rousse","duration":200,"position":0,"at":%s,"playing":%s,"shuffle":false,"repeatOne":false,"vinyl":"classic"}' "$at" "$playing")
  python3 -c 'import json,sys; print(json.dumps({"nowPlaying": sys.argv[1]}))' "$snapshot" \
    >"$folders/config/$suite/defaults.json"
  XDG_CONFIG_HOME=$folders/config XDG_CACHE_HOME=$folders/cache \
    "$host" --placement bench --size large >/dev/null 2>&1 &
  local pid=$!
  sleep 5
  local before after
  before=$(ticks "$pid")
  sleep "$seconds"
  after=$(ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$folders"
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

stale=$(measure true)
paused=$(measure false)
echo "stale playing snapshot without a writer: ${stale} % of a core over ${seconds} s"
echo "paused snapshot (reference):             ${paused} % of a core over ${seconds} s"
awk -v a="$stale" -v b="$paused" 'BEGIN { if (b > 0) printf "ratio: %.2f\n", a / b; else print "ratio: reference used no measurable time" }'
