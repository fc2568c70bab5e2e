#!/usr/bin/env bash
# Listening-room benchmark of the real application against orbel-standin on its fixed ports: what
# of Qt WebEngine runs before the room first opens and once it has, and the resident memory on
# each side (the app's own report, process and threads under /proc; the web engine's helper
# processes are counted, not weighed):
#  - once the main window has shown and its first loads have had a second: web engine processes,
#    threads and room profiles, and the resident memory (the reference);
#  - after the room opens: the time until the first web engine process runs, the same counts, and
#    the resident memory with its ratio to the reference.
# Each run starts with fresh settings, data, cache and keyring. Prints the medians.
# Usage: scripts/headless bench/room.sh [runs] [build folder]   (defaults: 5, build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${2:-build}
. bench/app-session.sh

now_ms() { date +%s%3N; }

# One run: prints "<web line before> | <rss before> | <ms to the first web process> | <web line after> | <rss after>".
run_once() {
  start_standin
  start_app
  local before="" rss_before="" opened="" started="" after="" rss_after=""
  while IFS= read -r -t 90 line <&"${APP[0]}"; do
    case $line in
      "view main") sleep 1; echo web >&"${APP[1]}" ;;
      "web "*)
        if [ -z "$before" ]; then
          before=${line#web }; echo rss >&"${APP[1]}"
        elif [[ $line == *"processes=0 "* ]] && [ $(( $(now_ms) - opened )) -lt 30000 ]; then
          sleep 0.05; echo web >&"${APP[1]}"
        else
          started=$(( $(now_ms) - opened )); after=${line#web }; sleep 2; echo rss >&"${APP[1]}"
        fi ;;
      "rss "*)
        if [ -z "$rss_before" ]; then
          rss_before=${line#rss }; opened=$(now_ms); echo room >&"${APP[1]}"
        else
          rss_after=${line#rss }; echo quit >&"${APP[1]}"; break
        fi ;;
      "room") echo web >&"${APP[1]}" ;;
    esac
  done
  stop_run
  [ -n "$rss_after" ] && echo "$before|$rss_before|$started|$after|$rss_after"
}

declare -a befores afters opens rss_b rss_a
for run in $(seq 1 "$runs"); do
  result=$(run_once) || true
  if [ -z "$result" ]; then echo "run $run: the room did not open" >&2; continue; fi
  IFS='|' read -r before rb started after ra <<<"$result"
  echo "run $run: before the room: $before, ${rb} KiB; room opened: first web process after ${started} ms, $after, ${ra} KiB" >&2
  befores+=("$before"); afters+=("$after"); opens+=("$started"); rss_b+=("$rb"); rss_a+=("$ra")
done
[ ${#opens[@]} -gt 0 ] || { echo "no run finished" >&2; exit 1; }

# The counts are the same in every run or the table says so.
same() { printf '%s\n' "$@" | sort -u | paste -sd';'; }
b=$(median "${rss_b[@]}"); a=$(median "${rss_a[@]}")
echo "runs: ${#opens[@]} (medians)"
echo "| | before the room opens | room open |"
echo "|---|---|---|"
echo "| web engine (processes, threads, room profiles) | $(same "${befores[@]}") | $(same "${afters[@]}") |"
echo "| first web engine process after opening | – | $(median "${opens[@]}") ms |"
echo "| resident memory of the app's process | $((b / 1024)) MiB | $((a / 1024)) MiB ($(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')×) |"
