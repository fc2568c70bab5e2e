#!/usr/bin/env bash
# Screenshots of the launch and offline views (light and dark), and of the main window, the listen
# page and an album's page (light and dark, French and English), from the real app against
# orbel-standin, into <build>/artifacts/screenshots/ (not committed).
# Usage: tools/screenshots.sh [build folder]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target app_tst_AppLaunch window_tst_MainWindow pages_tst_LibraryPagesInWindow >/dev/null
scripts/headless "$build/tests/app_tst_AppLaunch" screenshots
scripts/headless "$build/tests/window_tst_MainWindow" screenshots
scripts/headless "$build/tests/pages_tst_LibraryPagesInWindow" screenshots
ls -l "$build/artifacts/screenshots/"
