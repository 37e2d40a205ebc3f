#!/usr/bin/env bash
# Throughput of folvan-batch over a backlog: one process sorting N scans at a time (--jobs N) against
# N folvan-batch processes, one scan each, run by GNU parallel (-j N), for N = 1, 2 and 4. Prints the
# wall time and the scans sorted per minute of each.
#   bench/backlog_throughput.sh [SCANS [PAGES]]
# SCANS made-up scans of PAGES pages (default 8 of 4) are generated with make_scan at DPI (default
# 150). BUILD names the build folder (default: build). Every run sorts into a fresh folder, and each
# must sort every scan.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
DPI=${DPI:-150}
SCANS=${1:-8}
PAGES=${2:-4}
batch="$BUILD/batch/folvan-batch"
command -v parallel >/dev/null || { echo "GNU parallel is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/scans"
for i in $(seq 1 "$SCANS"); do
    "$BUILD/bench/make_scan" --dpi "$DPI" "$PAGES" "$work/scans/$i DUPONT AB-$((100 + i))-CD.pdf" >/dev/null 2>&1
done
find "$work/scans" -name '*.pdf' | sort > "$work/list"

now() { date +%s.%N; }
run=0
# measure LABEL COMMAND...: runs the command once into a fresh output folder and prints its figures.
measure() {
    local label=$1
    shift
    run=$((run + 1))
    local out="$work/out$run"
    local start end
    start=$(now)
    "$@" "$out" > /dev/null 2> "$work/err$run" || { cat "$work/err$run" >&2; exit 1; }
    end=$(now)
    local sorted
    sorted=$(find "$out" -mindepth 1 -maxdepth 1 -type d ! -name '.*' | wc -l)
    [ "$sorted" -eq "$SCANS" ] || { echo "$label: $sorted of $SCANS scans sorted" >&2; exit 1; }
    awk -v label="$label" -v s="$start" -v e="$end" -v n="$SCANS" \
        'BEGIN { printf "%-34s %7.1f s  %6.1f scans/min\n", label, e - s, n * 60 / (e - s) }'
}
one_process() { xargs -d '\n' -a "$work/list" "$batch" --jobs "$1" --out "$2"; }
gnu_parallel() { parallel --will-cite -j "$1" -a "$work/list" "$batch" --out "$2"; }

echo "$SCANS scans of $PAGES pages at $DPI dpi, $(nproc) cores"
for n in 1 2 4; do
    measure "folvan-batch --jobs $n" one_process "$n"
    measure "parallel -j $n (a process per scan)" gnu_parallel "$n"
done
