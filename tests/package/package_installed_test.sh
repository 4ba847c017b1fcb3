#!/usr/bin/env bash
# The package installed into a scratch root (dpkg -x, no root needed): the
# installed dovetrax splits and recovers with a vek planted in front of it
# on PATH (a script that leaves a marker and fails), and uses its own vek,
# the one installed beside it. With the installed vek taken away, the
# planted one is run and the split fails, so the plant is in reach. A
# base64 message is read through the installed mail module.
set -euo pipefail
out=${DOVETRAX_PACKAGE_DIR:?DOVETRAX_PACKAGE_DIR holds the package}
deb=$(ls "$out"/*.deb)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dovetrax-installed.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

root=$tmp/root
dpkg -x "$deb" "$root"
dovetrax=$root/usr/bin/dovetrax
[ -x "$dovetrax" ] && [ -x "$root/usr/bin/vek" ] || { echo "FAIL: the package holds no programs" >&2; exit 1; }

mkdir "$tmp/planted" "$tmp/send" "$tmp/receive" "$tmp/again"
printf '#!/bin/sh\necho "$0 $*" >>"%s"\nexit 1\n' "$tmp/planted.ran" >"$tmp/planted/vek"
chmod +x "$tmp/planted/vek"
path="$tmp/planted:/usr/bin:/bin"
# Runs the installed dovetrax in FOLDER with the planted folder first on
# PATH; leaves rc and FOLDER.err.
run() {  # FOLDER ARGS...
  local folder=$1
  shift
  set +e
  (cd "$folder" && env -i HOME="$tmp" PATH="$path" "$dovetrax" "$@" >/dev/null 2>"$folder.err" </dev/null)
  rc=$?
  set -e
}

head -c 30000 /dev/urandom >"$tmp/send/photos.zip"
run "$tmp/send" split photos.zip -k 4
[ "$rc" = 0 ] || fail "the installed split: exit $rc: $(cat "$tmp/send.err")"
[ -e "$tmp/send/photos.!1" ] && [ -e "$tmp/send/photos.!2" ] ||
  fail "the installed split wrote no parts: $(ls "$tmp/send")"
[ -e "$tmp/planted.ran" ] && fail "split ran the planted vek: $(cat "$tmp/planted.ran")"

cp "$tmp"/send/photos.!* "$tmp/receive/"
run "$tmp/receive" recover photos --no-unpack
[ "$rc" = 0 ] || fail "the installed recover: exit $rc: $(cat "$tmp/receive.err")"
cmp -s "$tmp/send/photos.zip" "$tmp/receive/photos.zip" || fail "the installed recover restored other bytes"
[ -e "$tmp/planted.ran" ] && fail "recover ran the planted vek: $(cat "$tmp/planted.ran")"

# A base64 message is read through the mail module of the package.
mkdir "$tmp/mail"
{ printf 'From: a@example.org\nSubject: photos.zip\nMIME-Version: 1.0\nContent-Transfer-Encoding: base64\n\n'
  cat "$tmp"/send/photos.!* | base64; } >"$tmp/mail/photos.eml"
run "$tmp/mail" recover photos.eml --no-unpack
[ "$rc" = 0 ] || fail "the installed recover of a base64 message: exit $rc: $(cat "$tmp/mail.err")"
cmp -s "$tmp/send/photos.zip" "$tmp/mail/photos.zip" || fail "the base64 message restored other bytes"

# Without the installed vek the planted one is the first found.
rm "$root/usr/bin/vek"
cp "$tmp/send/photos.zip" "$tmp/again/"
run "$tmp/again" split photos.zip -k 4
[ "$rc" = 1 ] || fail "split with the planted vek alone: exit $rc, wanted 1: $(cat "$tmp/again.err")"
grep -q 'F(06)' "$tmp/again.err" || fail "split with the planted vek alone: no F(06): $(cat "$tmp/again.err")"
[ -s "$tmp/planted.ran" ] || fail "with the installed vek gone, the planted vek was not run"

[ "$failures" = 0 ] || exit 1
echo "installed package: its own vek used, the planted one passed over"
