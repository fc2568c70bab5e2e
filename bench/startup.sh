#!/usr/bin/env bash
# Start-up benchmark of the real application against orbel-standin on its fixed ports:
#  - time from process start to the first frame of the root view (the app reports it, measured
#    from the kernel's start time of its process);
#  - resident memory once the session's content shows.
# Each run starts with fresh settings, data, cache and keyring. Prints the median of the runs.
# Usage: scripts/headless bench/startup.sh [runs] [build folder]     (defaults: 7, build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
build=${2:-build}
app=$build/bin/Orbel
standin=$build/bin/orbel-standin
[ -x "$app" ] && [ -x "$standin" ] || { echo "build $app and $standin first" >&2; exit 1; }

port=$(scripts/standin-port)
. bench/app-session.sh
frames=()
memory=()
for run in $(seq 1 "$runs"); do
  start_standin
  start_app
  frame="" rss=""
  while IFS= read -r -t 60 line <&"${APP[0]}"; do
    case $line in
      "first-frame "*) frame=${line#first-frame } ;;
      "view main") sleep 1; echo rss >&"${APP[1]}" ;;
      "rss "*) rss=${line#rss }; echo quit >&"${APP[1]}"; break ;;
    esac
  done
  stop_run
  if [ -z "$frame" ] || [ -z "$rss" ]; then
    echo "run $run: the app did not reach its session content" >&2
    continue
  fi
  echo "run $run: first frame ${frame} ms, resident ${rss} kB" >&2
  frames+=("$frame")
  memory+=("$rss")
done

[ ${#frames[@]} -gt 0 ] || { echo "no run finished" >&2; exit 1; }
echo "runs: ${#frames[@]}"
echo "first frame of the root view (median): $(median "${frames[@]}") ms"
echo "resident memory with the session's content (median): $(( $(median "${memory[@]}" | cut -d. -f1) / 1024 )) MiB"
