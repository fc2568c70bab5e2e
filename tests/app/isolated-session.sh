#!/usr/bin/env bash
# Runs a command in a D-Bus session of its own with an unlocked, empty keyring, so an app started
# by a test finds no stored session from earlier runs or other tests.
set -euo pipefail
if [ -z "${ORBEL_ISOLATED_INNER:-}" ]; then
  export ORBEL_ISOLATED_INNER=1
  exec dbus-run-session -- "$0" "$@"
fi
printf 'orbel-test' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
trap 'kill $keyring 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
       string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    break
  fi
  sleep 0.05
done
# A test that starts a second launch of the app in the same session reads the bus address here.
if [ -n "${ORBEL_BUS_ADDRESS_FILE:-}" ]; then
  printf '%s' "$DBUS_SESSION_BUS_ADDRESS" >"$ORBEL_BUS_ADDRESS_FILE"
fi
"$@"
