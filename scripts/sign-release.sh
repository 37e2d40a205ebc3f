#!/usr/bin/env bash
# Signs a release archive with the release key and prints the update feed's manifest for it.
# Usage: scripts/sign-release.sh KEY.pem ARCHIVE.zip VERSION URL > latest.json
#   KEY.pem   the release key's private half (Ed25519, PEM; never in the repository)
#   URL       where the archive is published, under the feed's folder
# The program trusts the public half set by FOLVAN_UPDATE_PUBLIC_KEY when it is built; print it with
#   openssl pkey -in KEY.pem -pubout -outform DER | tail -c 32 | base64
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 KEY.pem ARCHIVE.zip VERSION URL" >&2
  exit 2
fi
key=$1 archive=$2 version=$3 url=$4
signature=$(openssl pkeyutl -sign -rawin -inkey "$key" -in "$archive" | base64 -w0)
sha256=$(sha256sum "$archive" | cut -d' ' -f1)
printf '{"version": "%s", "url": "%s", "sha256": "%s", "signature": "%s"}\n' \
  "$version" "$url" "$sha256" "$signature"
