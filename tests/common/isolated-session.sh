#!/usr/bin/env bash
# Runs a command in a D-Bus session of its own with an unlocked, empty keyring, so an app started
# by a test finds no stored session from earlier runs or other tests.
set -euo pipefail
if [ -z "${ORBEL_ISOLATED_INNER:-}" ]; then
  export ORBEL_ISOLATED_INNER=1
  exec dbus-run-session -- "$0" "$@"
fi
# A test that starts a second launch of the app in the same session reads the bus address here.
if [ -n "${ORBEL_BUS_ADDRESS_FILE:-}" ]; then
  printf '%s' "$DBUS_SESSION_BUS_ADDRESS" >"$ORBEL_BUS_ADDRESS_FILE"
fi
exec "$(dirname "$0")/../../scripts/with-keyring" "$@"
