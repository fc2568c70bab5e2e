#!/usr/bin/env bash
# Paints the listen page carousel's three photographs into Orbel/resources/hero/ (158.jpg,
# 550.jpg, 827.jpg). They are our own pictures, the same at every run, and committed; run this
# again only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target orbel-hero-photos >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/orbel-hero-photos" Orbel/resources/hero
ls -l Orbel/resources/hero
