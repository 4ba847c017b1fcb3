#!/usr/bin/env bash
# The built dovetrax as a script runs it: exit codes and their one-line
# reasons, help and version, the full-screen program refusing a pipe, and
# recover by name, from files of any names in any order, and with a part
# missing.
set -euo pipefail
source "$(dirname "$0")/../support/script_frame.sh" cli

# Runs dovetrax with the arguments; leaves rc, out and err.
run() {
  set +e
  "$bin/dovetrax" "$@" >out 2>err </dev/null
  rc=$?
  set -e
}

# Each wrong command line: exit 2, its reason as the one line on standard
# error, nothing on standard output.
while IFS='|' read -r args reason; do
  [ -z "$args" ] && continue
  eval "set -- $args"
  run "$@"
  [ "$rc" = 2 ] || fail "[$args] exit $rc, wanted 2"
  [ "$(wc -l <err)" = 1 ] || fail "[$args] wanted one line on standard error: $(cat err)"
  grep -qF "dovetrax: $reason" err || fail "[$args] wanted \"$reason\", got: $(cat err)"
  [ -s out ] && fail "[$args] wrote to standard output: $(cat out)"
done <<'TABLE'
frobnicate|unknown command: frobnicate
--frobnicate|unknown option: --frobnicate
split|split needs a FILE
split -k 4|split needs a FILE
recover|recover needs a NAME or the FILEs that hold the parts
split DEMO.ZIP -k 0|K-bytes must be a whole number from 1 to 255: 0
split DEMO.ZIP -k 256|K-bytes must be a whole number from 1 to 255: 256
split DEMO.ZIP --kbytes x|K-bytes must be a whole number from 1 to 255: x
split DEMO.ZIP --block|--block requires --to
split DEMO.ZIP B.ZIP|unexpected argument: B.ZIP
TABLE

run --help
[ "$rc" = 0 ] || fail "--help exit $rc"
grep -q 'split' out && grep -q 'recover' out || fail "--help does not name the commands: $(cat out)"
run split --help
[ "$rc" = 0 ] && grep -q -- '--to' out || fail "split --help: exit $rc, $(cat out)"
run --version
[ "$rc" = 0 ] && [ "$(cat out)" = "dovetrax 7.0" ] || fail "--version: exit $rc, \"$(cat out)\""

# The full-screen program with no terminal: ends at once, exit 2, says why,
# and writes no escape sequence anywhere.
set +e
timeout 10 "$bin/dovetrax" </dev/null >out 2>err
rc=$?
set -e
[ "$rc" = 2 ] || fail "full screen without a terminal: exit $rc, wanted 2"
grep -q 'needs a terminal' err || fail "full screen without a terminal says: $(cat err)"
if grep -q $'\e' out err; then fail "full screen without a terminal wrote an escape sequence"; fi
[ -s out ] && fail "full screen without a terminal wrote to standard output"

# A file to send: a ZIP archive holding one file, and its parts.
mkdir src sent
head -c 30000 /dev/urandom >src/payload.bin
(cd src && zip -q ../sent/DEMO.ZIP payload.bin)
(cd sent && "$bin/dovetrax" split DEMO.ZIP -k 2 2>../split.err) || fail "split: $(cat split.err)"
parts=$(cd sent && ls DEMO.!*)
[ "$(echo "$parts" | wc -l)" -ge 4 ] || fail "split made too few parts: $parts"
grep -q 'dovetrax: Split file DONE' split.err || fail "split does not say DONE: $(cat split.err)"
if grep -q $'\r' split.err; then fail "a progress line went into a file"; fi

# By name, leaving the archive packed.
mkdir byname
cp sent/DEMO.!* byname/
(cd byname && "$bin/dovetrax" recover --no-unpack DEMO 2>../recover.err) || fail "recover by name: $(cat recover.err)"
cmp -s byname/DEMO.ZIP sent/DEMO.ZIP || fail "recover by name: DEMO.ZIP differs"
if [ -e byname/payload.bin ] || [ -e byname/DEMO ]; then fail "--no-unpack unpacked the archive"; fi
[ -e byname/DEMO.VEK ] && fail "recover left DEMO.VEK"

# From files of other names given in a shuffled order; the archive unpacked.
mkdir mail
n=0
for part in $parts; do
  n=$((n + 1))
  cp "sent/$part" "mail/message-$((RANDOM % 1000))-$n.txt"
done
(cd mail && "$bin/dovetrax" recover $(ls | shuf) 2>../files.err) || fail "recover from files: $(cat files.err)"
cmp -s mail/DEMO.ZIP sent/DEMO.ZIP || fail "recover from files: DEMO.ZIP differs"
cmp -s mail/DEMO/payload.bin src/payload.bin || fail "recover from files: the archive was not unpacked into DEMO/"
grep -qxF "DOVETRAX: unpacked into DEMO/" files.err || fail "no line names the folder: $(cat files.err)"

# Files named in another letter case are found; a file named that is not
# there stops the recover before it begins, whatever the others are.
mkdir cased
for part in $parts; do cp "sent/$part" "cased/$(echo "$part" | tr 'A-Z' 'a-z')"; done
(cd cased && "$bin/dovetrax" recover --no-unpack $parts 2>../cased.err) || fail "recover in another case: $(cat cased.err)"
cmp -s cased/DEMO.ZIP sent/DEMO.ZIP || fail "recover in another case: DEMO.ZIP differs"
set +e
(cd cased && "$bin/dovetrax" recover $parts DEMO.!99 2>../cased.err)
rc=$?
set -e
[ "$rc" = 1 ] && [ "$(cat cased.err)" = "DOVETRAX: (E02) can't find: DEMO.!99" ] ||
  fail "a named file missing: exit $rc, $(cat cased.err)"

# Two sets in one mailbox, their parts shuffled together: both recovered.
mkdir mailbox other
head -c 9000 /dev/urandom >other/OTHER.BIN
(cd other && "$bin/dovetrax" split OTHER.BIN -k 1 2>/dev/null) || fail "split OTHER.BIN"
for part in $(ls sent/DEMO.!* other/OTHER.!* | shuf); do cat "$part"; echo "-- "; done >mailbox/inbox
(cd mailbox && "$bin/dovetrax" recover --no-unpack inbox 2>../mailbox.err) || fail "recover a mailbox: $(cat mailbox.err)"
cmp -s mailbox/DEMO.ZIP sent/DEMO.ZIP || fail "recover a mailbox: DEMO.ZIP differs"
cmp -s mailbox/OTHER.BIN other/OTHER.BIN || fail "recover a mailbox: OTHER.BIN differs"

# Parity parts among the files given, under other names and shuffled: a
# file that holds only parity is no failure, and two lost data parts are
# rebuilt from it.
mkdir parity parity/src parity/all parity/lost
head -c 120000 /dev/urandom >parity/src/P.BIN
(cd parity/src && "$bin/dovetrax" split P.BIN -k 4 --parity 2 2>/dev/null) || fail "split --parity"
n=0
for part in $(cd parity/src && ls P.!*); do
  n=$((n + 1))
  cp "parity/src/$part" "parity/all/message-$n.txt"
  case "$part" in P.!2 | P.!5) ;; *) cp "parity/src/$part" "parity/lost/message-$n.txt" ;; esac
done
(cd parity/all && "$bin/dovetrax" recover $(ls | shuf) 2>../../parity-all.err) ||
  fail "recover with parity files given: $(cat parity-all.err)"
cmp -s parity/all/P.BIN parity/src/P.BIN || fail "recover with parity files given: P.BIN differs"
(cd parity/lost && "$bin/dovetrax" recover $(ls | shuf) 2>../../parity-lost.err) ||
  fail "recover two lost parts from parity files: $(cat parity-lost.err)"
cmp -s parity/lost/P.BIN parity/src/P.BIN || fail "recover two lost parts from parity files: P.BIN differs"
grep -qxF 'DOVETRAX: rebuilt parts 2, 5 from parity' parity-lost.err ||
  fail "no rebuilt line in: $(cat parity-lost.err)"

# Part 1 lost: recover NAME, and a later part's name, go on and rebuild it
# from the parity parts; without them F(04) names part 1; only with no part
# file of the name at all is the file not found (E02).
for given in P P.!2 P.!P1; do
  rm -rf first && mkdir first && cp parity/src/P.!* first/ && rm first/P.!1
  (cd first && "$bin/dovetrax" recover "$given" 2>../first.err) || fail "recover $given without P.!1: $(cat first.err)"
  cmp -s first/P.BIN parity/src/P.BIN || fail "recover $given without P.!1: P.BIN differs"
  grep -qxF 'DOVETRAX: rebuilt part 1 from parity' first.err || fail "recover $given: no rebuilt line in: $(cat first.err)"
done
rm -f first/P.!P* first/P.BIN
set +e
(cd first && "$bin/dovetrax" recover P 2>../first.err)
rc=$?
set -e
[ "$rc" = 1 ] && grep -qxF 'DOVETRAX: F(04) Fata error!   P.!1 missing.' first.err ||
  fail "part 1 lost without parity: exit $rc, $(cat first.err)"
rm -f first/P.!*
set +e
(cd first && "$bin/dovetrax" recover P 2>../first.err)
rc=$?
set -e
[ "$rc" = 1 ] && grep -qxF 'DOVETRAX: (E02) can'"'"'t find: P.!1' first.err ||
  fail "no part file of the name: exit $rc, $(cat first.err)"

# Part 3 missing: exit 1, the F(04) message, and every file still there as
# it was.
mkdir missing
cp sent/DEMO.!* missing/
rm missing/DEMO.!3
before=$(cd missing && sha256sum -- DEMO.!*)
set +e
(cd missing && "$bin/dovetrax" recover DEMO 2>../missing.err)
rc=$?
set -e
[ "$rc" = 1 ] || fail "a missing part: exit $rc, wanted 1"
grep -qxF 'DOVETRAX: F(04) Fata error!   DEMO.!3 missing.' missing.err ||
  fail "a missing part: no F(04) line in: $(cat missing.err)"
after=$(cd missing && sha256sum -- DEMO.!*)
[ "$before" = "$after" ] || fail "a missing part: the part files changed"

# A file that is not there: the job dialog's message, exit 1.
run split NOSUCH.ZIP
[ "$rc" = 1 ] && grep -qxF 'DOVETRAX: (E02) can'"'"'t find: NOSUCH.ZIP' err || fail "missing source: exit $rc, $(cat err)"

[ "$failures" = 0 ] || exit 1
echo "command line: all passed"
