#!/usr/bin/env bash
# Screenshots of every screen, taken in a real window under Xvfb: the end-to-end tests drive
# folvan_scripted (Folvan run from a script) on generated scans and grab each screen, full colour, into
# $BUILD/screenshots/ (home, review, enlarged view, document menu, name sheet, result, settings). The
# review of the ten-page dossier and its enlarged view become docs/review.png and docs/zoom.png, shown in
# the README. Rerun it after a change to the screens; it rebuilds what it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}

cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j2 --target folvan_scripted EndToEnd_test

shots="$PWD/$BUILD/screenshots"
rm -rf "$shots"
mkdir -p "$shots" docs
FOLVAN_SCREENSHOTS="$shots" QT_QPA_PLATFORM=offscreen "$BUILD/tests/EndToEnd_test"

cp "$shots/review.png" "$shots/zoom.png" docs/
ls -l "$shots" docs/review.png docs/zoom.png
