# Sourced by the start-up benchmarks: the real application against orbel-standin on its fixed
# ports, each run with a fresh stand-in (it remembers this computer's first sign-in) and fresh
# settings, data, cache and keyring. Expects $build (the build folder); sets $app, $standin and
# $port, and stops when either program is not built.
app=$build/bin/Orbel
standin=$build/bin/orbel-standin
for f in "$app" "$standin"; do
  [ -x "$f" ] || { echo "build $f first" >&2; exit 1; }
done
port=$(scripts/standin-port)

# Starts the stand-in with the given arguments and waits until it listens.
start_standin() {
  "$standin" --base-port "$port" "$@" >/dev/null 2>&1 &
  standin_pid=$!
  for _ in $(seq 1 100); do (exec 3<>/dev/tcp/127.0.0.1/$((port + 5))) 2>/dev/null && break; sleep 0.05; done
}

# Starts the app (onboarding finished) under automation: read its lines from ${APP[0]}, write
# commands to ${APP[1]}.
start_app() {
  scratch=$(mktemp -d -t orbel-bench.XXXXXX)
  mkdir -p "$scratch"/{home,config/Orbel,data,cache,runtime}
  chmod 700 "$scratch/runtime"
  echo '{"onboardingFinished": true}' > "$scratch/config/Orbel/defaults.json"
  coproc APP { env -u DBUS_SESSION_BUS_ADDRESS -u ORBEL_ISOLATED_INNER HOME="$scratch/home" \
      XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
      XDG_RUNTIME_DIR="$scratch/runtime" ORBEL_AUTOMATION=1 tests/common/isolated-session.sh "$app" 2>/dev/null; }
}

# Waits for the app to end, stops the stand-in and removes the run's folders.
stop_run() {
  wait "$APP_PID" 2>/dev/null || true
  kill "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null || true
  rm -rf "$scratch"
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
