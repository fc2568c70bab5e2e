#!/usr/bin/env bash
# Runs a command in a D-Bus session of its own with an unlocked, empty keyring, so an app started
# by a test finds no stored session from earlier runs or other tests. ORBEL_TEST_KEYRING asks for
# another keyring: "none" (no Secret Service at all), "nodefault" (a keyring without a default
# collection, which cannot ask the user to make one), "stoppable" (the usual keyring, but on a bus
# that starts none again once it has stopped) or "run" (none, and the command started the way
# scripts/run starts the app, which brings its own where there is none). Their bus starts no
# service by itself.
set -euo pipefail
if [ -z "${ORBEL_ISOLATED_INNER:-}" ]; then
  export ORBEL_ISOLATED_INNER=1
  case "${ORBEL_TEST_KEYRING:-}" in
    none|nodefault|stoppable|run)
      exec dbus-run-session --config-file="$(dirname "$0")/bus-without-services.conf" -- "$0" "$@" ;;
  esac
  exec dbus-run-session -- "$0" "$@"
fi
# A test that starts a second launch of the app in the same session reads the bus address here.
if [ -n "${ORBEL_BUS_ADDRESS_FILE:-}" ]; then
  printf '%s' "$DBUS_SESSION_BUS_ADDRESS" >"$ORBEL_BUS_ADDRESS_FILE"
fi
case "${ORBEL_TEST_KEYRING:-}" in
  none) exec "$@" ;;
  run) exec "$(dirname "$0")/../../scripts/session-keyring" "$@" ;;
esac
exec "$(dirname "$0")/../../scripts/with-keyring" "$@"
