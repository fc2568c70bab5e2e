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
frames=()
memory=()
for run in $(seq 1 "$runs"); do
  # A fresh stand-in each time: it remembers this computer's first sign-in.
  "$standin" --base-port "$port" >/dev/null 2>&1 &
  standin_pid=$!
  for _ in $(seq 1 100); do (exec 3<>/dev/tcp/127.0.0.1/$((port + 5))) 2>/dev/null && break; sleep 0.05; done

  scratch=$(mktemp -d -t orbel-bench.XXXXXX)
  mkdir -p "$scratch"/{home,config/Orbel,data,cache,runtime}
  chmod 700 "$scratch/runtime"
  echo '{"onboardingFinished": true}' > "$scratch/config/Orbel/defaults.json"

  coproc APP { env -u DBUS_SESSION_BUS_ADDRESS -u ORBEL_ISOLATED_INNER HOME="$scratch/home" \
      XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
      XDG_RUNTIME_DIR="$scratch/runtime" ORBEL_AUTOMATION=1 tests/app/isolated-session.sh "$app" 2>/dev/null; }
  frame="" rss=""
  while IFS= read -r -t 60 line <&"${APP[0]}"; do
    case $line in
      "first-frame "*) frame=${line#first-frame } ;;
      "view main") sleep 1; echo rss >&"${APP[1]}" ;;
      "rss "*) rss=${line#rss }; echo quit >&"${APP[1]}"; break ;;
    esac
  done
  wait "$APP_PID" 2>/dev/null || true
  kill "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null || true
  rm -rf "$scratch"
  if [ -z "$frame" ] || [ -z "$rss" ]; then
    echo "run $run: the app did not reach its session content" >&2
    continue
  fi
  echo "run $run: first frame ${frame} ms, resident ${rss} kB" >&2
  frames+=("$frame")
  memory+=("$rss")
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
[ ${#frames[@]} -gt 0 ] || { echo "no run finished" >&2; exit 1; }
echo "runs: ${#frames[@]}"
echo "first frame of the root view (median): $(median "${frames[@]}") ms"
echo "resident memory with the session's content (median): $(( $(median "${memory[@]}" | cut -d. -f1) / 1024 )) MiB"
