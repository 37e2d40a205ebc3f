#!/usr/bin/env bash
# The Debian package as a user gets it: checked by lintian and the desktop's validators, installed
# with apt, both commands run from the installed files (folvan-batch on a made-up scan, folvan until
# its window shows under Xvfb), then removed, leaving nothing behind.
# Usage: scripts/package-test.sh BUILD   (BUILD holds folvan_*.deb and bench/make_scan)
set -euo pipefail
build=$(realpath "${1:-build}")
deb=$(ls "$build"/folvan_*_amd64.deb | tail -n 1)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package-test: $*" >&2; exit 1; }

echo "== $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
lintian --fail-on error "$deb"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/folvan.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/fr.folvan.Folvan.metainfo.xml"

echo "== install"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq --no-install-recommends "$deb" > "$work/apt.log" || { cat "$work/apt.log"; fail "apt-get install"; }
installed=$(dpkg-query -W -f='${Version}' folvan)
[ "$(folvan-batch --version)" = "folvan-batch $installed" ] || fail "folvan-batch --version: $(folvan-batch --version)"

echo "== folvan-batch on a scan"
"$build/bench/make_scan" 4 "$work/12 DUPONT AB-123-CD.pdf" > "$work/expected.jsonl"
folvan-batch --out "$work/out" "$work/12 DUPONT AB-123-CD.pdf" > "$work/pages.jsonl"
[ "$(wc -l < "$work/pages.jsonl")" -eq 4 ] || fail "expected 4 page lines"
ls "$work/out/12 DUPONT AB-123-CD/"*.pdf > /dev/null || fail "no PDF written"
ls "$work/out/12 DUPONT AB-123-CD/"

echo "== folvan in a window"
cat > "$work/window.sh" <<'WINDOW'
folvan & pid=$!
shown=1
for _ in $(seq 1 120); do
  if xwininfo -root -tree | grep -q '"Folvan"'; then shown=0; break; fi
  sleep 0.5
done
kill "$pid"; wait "$pid" || true
exit $shown
WINDOW
HOME="$work/home" XDG_RUNTIME_DIR= xvfb-run -a bash "$work/window.sh" || fail "the window did not show"

echo "== remove"
files=$(dpkg -L folvan | grep -v '^/\.$')
$SUDO apt-get purge -y -qq folvan > "$work/apt.log" || { cat "$work/apt.log"; fail "apt-get purge"; }
left=""
for f in $files; do
  if [ -e "$f" ] || [ -L "$f" ]; then
    # shared folders such as /usr/share/man/man1 stay; files and our own folders must not.
    if [ ! -d "$f" ] || [[ "$f" == */folvan* ]]; then left="$left $f"; fi
  fi
done
[ -z "$left" ] || fail "left after removal:$left"
echo "package-test: ok"
