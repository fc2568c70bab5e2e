#!/bin/sh
# Saves the gallery of shared views in light and dark as PNGs:
#   build/artifacts/gallery-light.png, build/artifacts/gallery-dark.png
# Usage: tools/gallery.sh [build folder]   (default: build; builds orbel-gallery first)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target orbel-gallery >/dev/null
mkdir -p build/artifacts
for scheme in light dark; do
    ORBEL_COLOR_SCHEME=$scheme ORBEL_REDUCE_MOTION=0 scripts/headless \
        "$build/bin/orbel-gallery" --grab "build/artifacts/gallery-$scheme.png"
    echo "build/artifacts/gallery-$scheme.png"
done
