#!/usr/bin/env bash
# The mail module (dovetrax-mime.so): dovetrax starts, and collects and
# recovers a plain part message, without loading GMime, GLib or libxml2 (the
# dynamic loader's own record of the objects it maps, LD_DEBUG=files), and
# names none of them as needed; a base64 message is read through the
# module, which is loaded then. A dovetrax without its module beside it
# still reads plain messages, and fails on an encoded one with a message
# naming the module: recover with exit 1, collect with exit 75 (the mail
# system keeps the message and delivers it again later), nothing spooled;
# send, whose messages the module builds, sends nothing.
set -euo pipefail
source "$(dirname "$0")/../support/script_frame.sh" mail-module
mime='libgmime|libglib|libgobject|libgio|libxml2'

mkdir set
head -c 3000 /dev/urandom >set/DATA.BIN
(cd set && "$bin/dovetrax" split DATA.BIN -k 60 -q 2>/dev/null)
[ "$(ls set)" = "DATA.!1"$'\n'"DATA.BIN" ] || fail "the split gave other files: $(ls set)"
header='From: sender@example.org\nTo: me@example.org\nSubject: DATA.BIN part\nMIME-Version: 1.0\n'
{ printf "$header"'Content-Type: text/plain; charset=us-ascii\n\n'; cat 'set/DATA.!1'; } >plain.eml
{ printf "$header"'Content-Type: text/plain; charset=us-ascii\nContent-Transfer-Encoding: base64\n\n'
  base64 'set/DATA.!1'; } >base64.eml

# Runs DOVETRAX ARGS with standard input from $input (or nothing); leaves
# rc, err and `mapped`, the MIME libraries the loader mapped for it.
input=/dev/null
run() {
  rm -rf ld
  mkdir ld
  set +e
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld/run" "$@" <"$input" >/dev/null 2>err
  rc=$?
  set -e
  [ -n "$(ls ld)" ] || fail "the loader wrote no record for $*"
  mapped=$(cat ld/* | grep -oE "file=[^ ]*($mime)[^ ]*" | sort -u | tr '\n' ' ' || true)
}

readelf -d "$bin/dovetrax" | grep NEEDED >needed
grep -qE "$mime" needed && fail "dovetrax names MIME libraries as needed: $(grep -E "$mime" needed)"

run "$bin/dovetrax" --version
[ "$rc" = 0 ] || fail "--version: exit $rc"
[ -z "$mapped" ] || fail "--version loaded $mapped"

input=plain.eml
run "$bin/dovetrax" collect --spool spool --into into
[ "$rc" = 0 ] || fail "collect of the plain message: exit $rc: $(cat err)"
cmp -s into/DATA.BIN set/DATA.BIN || fail "collect of the plain message restored no DATA.BIN: $(cat err)"
[ -z "$mapped" ] || fail "collect of the plain message loaded $mapped"
input=/dev/null
mkdir plain-out base64-out alone-plain alone-base64
run "$bin/dovetrax" recover --no-unpack -C plain-out plain.eml
[ "$rc" = 0 ] && cmp -s plain-out/DATA.BIN set/DATA.BIN || fail "recover of the plain message: exit $rc: $(cat err)"
[ -z "$mapped" ] || fail "recover of the plain message loaded $mapped"

run "$bin/dovetrax" recover --no-unpack -C base64-out base64.eml
[ "$rc" = 0 ] && cmp -s base64-out/DATA.BIN set/DATA.BIN || fail "recover of the base64 message: exit $rc: $(cat err)"
[[ "$mapped" == *libgmime* ]] || fail "recover of the base64 message did not load GMime through the module: $mapped"

# The programs alone in a folder, without the module.
mkdir alone
cp "$bin/dovetrax" "$bin/vek" alone/
run alone/dovetrax recover --no-unpack -C alone-plain plain.eml
[ "$rc" = 0 ] && cmp -s alone-plain/DATA.BIN set/DATA.BIN ||
  fail "without the module, recover of the plain message: exit $rc: $(cat err)"
run alone/dovetrax recover --no-unpack -C alone-base64 base64.eml
[ "$rc" = 1 ] || fail "without the module, recover of the base64 message: exit $rc, wanted 1: $(cat err)"
grep -q "F(03) Fata error!   can't read: base64.eml (the mail module dovetrax-mime.so can't be loaded: " err ||
  fail "without the module, recover does not name it: $(cat err)"
[ -e alone-base64/DATA.BIN ] && fail "without the module, recover restored a file"
input=base64.eml
run alone/dovetrax collect --spool alone-spool --into alone-into
[ "$rc" = 75 ] || fail "without the module, collect of the base64 message: exit $rc, wanted 75: $(cat err)"
grep -q "dovetrax-mime.so" err || fail "without the module, collect does not name it: $(cat err)"
[ -z "$(find alone-spool -type f 2>/dev/null)" ] || fail "without the module, collect kept $(find alone-spool -type f)"

# A part sent as mail is built by the module: without it, nothing is sent.
printf '#!/bin/sh\ncat >"%s"\n' "$work/sent" >sendmail
chmod +x sendmail
input=/dev/null
run alone/dovetrax send --sendmail ./sendmail me@example.org -- 'set/DATA.!1'
[ "$rc" = 1 ] || fail "without the module, send: exit $rc, wanted 1: $(cat err)"
grep -q "F(01) Fata error!   the mail module dovetrax-mime.so can't be loaded: " err ||
  fail "without the module, send does not name it: $(cat err)"
[ -e sent ] && fail "without the module, send ran sendmail"
run "$bin/dovetrax" send --sendmail ./sendmail me@example.org -- 'set/DATA.!1'
[ "$rc" = 0 ] && grep -q '^X-Dovetrax-Set: ' sent || fail "send with the module: exit $rc: $(cat err)"

[ "$failures" = 0 ] || exit 1
echo "mail module: loaded only for the encoded message"
