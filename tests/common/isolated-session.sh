#!/usr/bin/env bash
# Runs a command in a D-Bus session of its own with an unlocked, empty keyring, so an app started
# by a test finds no stored session from earlier runs or other tests. ORBEL_TEST_KEYRING asks for
# a keyring that refuses instead: "none" (no Secret Service at all) or "nodefault" (a keyring
# without a default collection, which cannot ask the user to make one); their bus starts no
# service by itself.
set -euo pipefail
if [ -z "${ORBEL_ISOLATED_INNER:-}" ]; then
  export ORBEL_ISOLATED_INNER=1
  case "${ORBEL_TEST_KEYRING:-}" in
    none|nodefault)
      exec dbus-run-session --config-file="$(dirname "$0")/bus-without-services.conf" -- "$0" "$@" ;;
  esac
  exec dbus-run-session -- "$0" "$@"
fi
# A test that starts a second launch of the app in the same session reads the bus address here.
if [ -n "${ORBEL_BUS_ADDRESS_FILE:-}" ]; then
  printf '%s' "$DBUS_SESSION_BUS_ADDRESS" >"$ORBEL_BUS_ADDRESS_FILE"
fi
[ "${ORBEL_TEST_KEYRING:-}" != none ] || exec "$@"
exec "$(dirname "$0")/../../scripts/with-keyring" "$@"
