#!/usr/bin/env bash
# Compares the wall time of Folvan's scan with OCRmyPDF's on the same scan, both on two threads.
#   bench/compare_ocrmypdf.sh [SCAN.pdf]
# Without an argument, a 10-page scan is generated with make_scan at DPI (default 150), and the pages
# the scan did not get upright are counted. BUILD names the build folder (default: build).
# OCRmyPDF serves this comparison only: Folvan does not need it, so scripts/install-deps.sh leaves it
# out and this script installs it (apt-get install ocrmypdf) when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
DPI=${DPI:-150}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v ocrmypdf >/dev/null; then
    echo "Installing ocrmypdf..." >&2
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get install -y ocrmypdf >/dev/null
fi

if [ $# -ge 1 ]; then
    scan=$1
else
    scan="$work/scan.pdf"
    "$BUILD/bench/make_scan" --dpi "$DPI" 10 "$scan" >"$work/expected.jsonl" 2>/dev/null
fi

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }

start=$(now)
"$BUILD/bench/scan_bench" --threads 2 "$scan" >"$work/folvan.jsonl"
folvan=$(minus "$(now)" "$start")

start=$(now)
ocrmypdf -q -l fra --rotate-pages --deskew --jobs 2 "$scan" "$work/ocrmypdf.pdf"
ocr=$(minus "$(now)" "$start")

tail -n 1 "$work/folvan.jsonl"
printf 'folvan scan_bench --threads 2: %.2f s\n' "$folvan"
printf 'ocrmypdf -l fra --rotate-pages --deskew --jobs 2: %.2f s\n' "$ocr"
awk -v a="$folvan" -v b="$ocr" 'BEGIN { printf "ratio folvan / ocrmypdf: %.2f\n", a / b }'

if [ -f "$work/expected.jsonl" ]; then
    python3 - "$work/expected.jsonl" "$work/folvan.jsonl" <<'PY'
import json, sys
expected = [json.loads(l) for l in open(sys.argv[1])]
found = [json.loads(l) for l in open(sys.argv[2]) if l.startswith("{")]
turned = [e for e in expected if not e["excluded"] and e["rotation"] != 0]
upright = sum(1 for e in turned if found[e["index"]]["rotation"] == e["rotation"])
same = sum(1 for e, f in zip(expected, found) if (e["type"], e["excluded"]) == (f["type"], f["excluded"]))
print(f"turned pages made upright: {upright}/{len(turned)}")
print(f"pages with the expected type and exclusion: {same}/{len(expected)}")
PY
fi
