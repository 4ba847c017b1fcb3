#!/usr/bin/env bash
# recover as a mail user has the parts: a Maildir with ordinary mail among
# the parts, a message piped on standard input, a plain folder, and the
# files written into the folder --into (-C) names.
set -euo pipefail
source "$(dirname "$0")/../support/script_frame.sh" mailfolder

# Runs dovetrax with the arguments in the current folder; leaves rc and err.
run() {
  set +e
  "$bin/dovetrax" "$@" >out 2>err
  rc=$?
  set -e
}

# Each part file of $1 as a mail in folder $2, under Maildir-like names.
as_mail() {
  local n=0 part
  for part in "$1"/DATA.!*; do
    n=$((n + 1))
    { printf 'From: sender@example.org\nTo: me@example.org\nSubject: part %s\n\n' "$n"; cat "$part"; } \
      >"$2/17000000$n.M$n.host"
  done
}

# --into on split: the parts and nothing else go into the folder; the
# source stays where it was given.
mkdir send parts
head -c 30000 /dev/urandom >send/DATA.BIN
run split send/DATA.BIN -k 4 --into parts
[ "$rc" = 0 ] || fail "split --into: exit $rc, $(cat err)"
[ -e parts/DATA.!1 ] && [ -e parts/DATA.!8 ] || fail "split --into wrote no parts into the folder: $(ls parts)"
[ -z "$(ls send | grep -v '^DATA.BIN$')" ] || fail "split --into left files beside the source: $(ls send)"
[ -z "$(ls . | grep -v -e '^send$' -e '^parts$' -e '^out$' -e '^err$')" ] || fail "split --into wrote here: $(ls)"
run split send/DATA.BIN -C nowhere
[ "$rc" = 2 ] && grep -qF 'dovetrax: --into: no folder to write in: nowhere' err ||
  fail "split into a folder that is not there: exit $rc, $(cat err)"

# A Maildir: the parts in new/, an ordinary mail in cur/ and in new/.
mkdir -p Maildir/new Maildir/cur Maildir/tmp restored
as_mail parts Maildir/new
printf 'From: friend@example.org\nTo: me@example.org\nSubject: lunch\n\nAt noon?\n' >Maildir/cur/1699999999.M1.host:2,S
printf 'From: friend@example.org\nTo: me@example.org\nSubject: again\n\nStill?\n' >Maildir/new/1799999999.M9.host
mkdir Maildir/new/deeper
cp parts/DATA.!1 Maildir/new/deeper/
run recover Maildir -C restored
[ "$rc" = 0 ] || fail "recover a Maildir: exit $rc, $(cat err)"
cmp -s restored/DATA.BIN send/DATA.BIN || fail "recover a Maildir: DATA.BIN differs"
grep -qxF 'DOVETRAX: no part in: Maildir/cur/1699999999.M1.host:2,S' err ||
  fail "the ordinary mail in cur/ is not passed over with a note: $(cat err)"
grep -qxF 'DOVETRAX: no part in: Maildir/new/1799999999.M9.host' err ||
  fail "the ordinary mail in new/ is not passed over with a note: $(cat err)"
grep -q 'deeper' err && fail "recover read a subfolder of new/: $(cat err)"
[ -z "$(ls restored | grep -v '^DATA.BIN$')" ] || fail "recover --into left files: $(ls restored)"
[ -e DATA.BIN ] && fail "recover --into restored into the current folder"

# Its new/ alone, as a plain folder.
mkdir plain
run recover Maildir/new --into plain
[ "$rc" = 0 ] && cmp -s plain/DATA.BIN send/DATA.BIN || fail "recover Maildir/new: exit $rc, $(cat err)"

# Standard input: the whole mailbox as one text, then one message alone.
mkdir piped
set +e
cat Maildir/new/*.host | (cd piped && "$bin/dovetrax" recover - 2>../err)
rc=$?
set -e
[ "$rc" = 0 ] && cmp -s piped/DATA.BIN send/DATA.BIN || fail "recover -: exit $rc, $(cat err)"
[ -z "$(ls piped | grep -v '^DATA.BIN$')" ] || fail "recover - left files: $(ls piped)"
set +e
"$bin/dovetrax" recover - <Maildir/new/170000001.M1.host >out 2>err
rc=$?
set -e
[ "$rc" = 1 ] && grep -qxF 'DOVETRAX: F(04) Fata error!   DATA.!2 missing.' err ||
  fail "recover - of one part: exit $rc, $(cat err)"
run recover - - </dev/null
[ "$rc" = 2 ] || fail "recover - -: exit $rc, $(cat err)"

# Only ordinary mail: F(08), exit 1, nothing restored.
mkdir -p nothing/new nothing/cur
cp Maildir/cur/* nothing/cur/
cp Maildir/new/1799999999.M9.host nothing/new/
run recover nothing
[ "$rc" = 1 ] && grep -qxF 'DOVETRAX: F(08) Fata error!   no part in: 2 files' err ||
  fail "a Maildir without parts: exit $rc, $(cat err)"
mkdir empty
run recover empty
[ "$rc" = 1 ] && grep -qxF 'DOVETRAX: F(08) Fata error!   no part in: empty' err ||
  fail "an empty folder: exit $rc, $(cat err)"

[ "$failures" = 0 ] || exit 1
echo "mail folders: all passed"
