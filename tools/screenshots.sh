#!/usr/bin/env bash
# Screenshots of the launch and offline views (light and dark), of the main window, the listen
# page, an album's page and the settings and profile pages (light and dark, French and English),
# of each onboarding step (light and dark, French and English), and of the now-playing panel
# playing with every record style (light and dark), from the real app against orbel-standin, and
# of the lyrics views and the listening room (light and dark, French and English) from their tests,
# into <build>/artifacts/screenshots/ (not committed).
# Usage: tools/screenshots.sh [build folder]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target app_tst_AppLaunch window_tst_MainWindow pages_tst_LibraryPagesInWindow \
  settings_tst_SettingsPages onboarding_tst_OnboardingViews nowplaying_tst_LyricsViews \
  nowplaying_tst_ListeningRoom >/dev/null
scripts/headless "$build/tests/app_tst_AppLaunch" screenshots
scripts/headless "$build/tests/window_tst_MainWindow" screenshots
scripts/headless "$build/tests/pages_tst_LibraryPagesInWindow" screenshots
scripts/headless "$build/tests/settings_tst_SettingsPages" screenshots
# The basic render loop moves animations with the clock, so a grab made so long after a step
# shows catches what a user sees then (on a slow virtual display the threaded one lags behind).
ORBEL_SCREENSHOTS=1 QSG_RENDER_LOOP=basic scripts/headless "$build/tests/onboarding_tst_OnboardingViews" screenshots
ORBEL_SCREENSHOTS=1 scripts/headless "$build/tests/nowplaying_tst_LyricsViews" screenshots
ORBEL_SCREENSHOTS=1 scripts/headless "$build/tests/nowplaying_tst_ListeningRoom" screenshot
ls -l "$build/artifacts/screenshots/"
# The now-playing panel playing, with every record style, light and dark.
cmake --build "$build" --target nowplaying_tst_PanelInTheApp >/dev/null
ORBEL_PANEL_SCREENSHOTS=all scripts/headless "$build/tests/nowplaying_tst_PanelInTheApp"
ls -l "$build/artifacts/screenshots/" | grep panel-
