#!/usr/bin/env bash
# Screenshots of the home, review, name sheet, result and settings screens, taken in a real window
# under Xvfb: the end-to-end test drives folvan_scripted (Folvan run from a script) on a generated scan and grabs each screen into
# $BUILD/screenshots/. The review screen, reduced, becomes docs/review.png (shown in the README).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}

cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j2 --target folvan_scripted EndToEnd_test

shots="$PWD/$BUILD/screenshots"
rm -rf "$shots"
mkdir -p "$shots" docs
FOLVAN_SCREENSHOTS="$shots" QT_QPA_PLATFORM=offscreen "$BUILD/tests/EndToEnd_test"

convert "$shots/review.png" -resize 1000x -strip -colors 192 docs/review.png
ls -l "$shots" docs/review.png
