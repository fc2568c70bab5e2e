#!/usr/bin/env bash
# Main-window benchmark of the real application against orbel-standin on its fixed ports, with the
# demo user's library at its usual size (the reference, measured in the same run) and with a large
# one (--demo-library):
#  - time from process start to the first frame that shows the main window;
#  - the longest stall of the GUI thread's event loop from that frame until the library has
#    loaded and two more seconds have passed (the app's own watch: a 4 ms timer's lateness), and
#    the most processor time the GUI thread itself used within one stall: on a loaded machine the
#    thread also waits for a processor and for the render thread, which the first figure includes.
# Each run starts with fresh settings, data, cache and keyring. Prints the medians.
# Usage: scripts/headless bench/mainwindow.sh [runs] [tracks] [build folder]   (defaults: 5, 20000, build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
tracks=${2:-20000}
build=${3:-build}
. bench/app-session.sh

# One run: prints "<main-frame ms> <longest stall ms> <longest busy ms> <saved tracks>" or nothing.
run_once() {
  start_standin --demo-library "$1"
  start_app
  local frame="" stall="" busy="" saved=""
  while IFS= read -r -t 90 line <&"${APP[0]}"; do
    case $line in
      "main-frame "*) frame=${line#main-frame }; echo library >&"${APP[1]}" ;;
      "library 1 "*) saved=${line#library 1 }; sleep 2; echo stalls >&"${APP[1]}" ;;
      "library 0 "*) sleep 0.2; echo library >&"${APP[1]}" ;;
      "stalls "*) read -r _ stall _ busy <<<"$line"; echo quit >&"${APP[1]}"; break ;;
    esac
  done
  stop_run
  [ -n "$frame" ] && [ -n "$stall" ] && echo "$frame $stall $busy $saved"
}

declare -A frames stalls busies counts
for size in 0 "$tracks"; do
  f=() s=() b=()
  for run in $(seq 1 "$runs"); do
    result=$(run_once "$size") || true
    if [ -z "$result" ]; then echo "library $size, run $run: the main window did not load its library" >&2; continue; fi
    read -r frame stall busy saved <<<"$result"
    echo "library $size, run $run: main window's first frame ${frame} ms, longest stall ${stall} ms (busy ${busy} ms), ${saved} saved tracks" >&2
    f+=("$frame"); s+=("$stall"); b+=("$busy"); counts[$size]=$saved
  done
  [ ${#f[@]} -gt 0 ] || { echo "no run finished for library $size" >&2; exit 1; }
  frames[$size]=$(median "${f[@]}")
  stalls[$size]=$(median "${s[@]}")
  busies[$size]=$(median "${b[@]}")
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "runs per size: $runs (medians)"
for size in 0 "$tracks"; do
  echo "library of ${counts[$size]} saved tracks: first frame of the main window ${frames[$size]} ms, longest stall ${stalls[$size]} ms, of which the GUI thread busy ${busies[$size]} ms"
done
echo "large ÷ demo: first frame $(ratio "${frames[$tracks]}" "${frames[0]}"), longest stall $(ratio "${stalls[$tracks]}" "${stalls[0]}"), busy $(ratio "${busies[$tracks]}" "${busies[0]}")"
