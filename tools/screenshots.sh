#!/usr/bin/env bash
# Screenshots of the launch and offline views, light and dark, from the real app against
# orbel-standin, into <build>/artifacts/screenshots/ (not committed).
# Usage: tools/screenshots.sh [build folder]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target app_tst_AppLaunch >/dev/null
scripts/headless "$build/tests/app_tst_AppLaunch" screenshots
ls -l "$build/artifacts/screenshots/"
