#!/usr/bin/env bash
# dovetrax collect as a mail filter is run, one message on its input each
# time: deliveries in any order, one part twice, many at once; a mail
# without parts; a set waiting for a part (dovetrax sets) and restored
# when it comes; parity standing in for lost parts; a taken name; a
# damaged set kept with its reason; a spool that cannot be written, one
# locked by another delivery, and a full disk, each with exit 75 and
# nothing kept.
set -euo pipefail
source "$(dirname "$0")/../support/script_frame.sh" collect
cleanup() {
  if [ -n "${mounted:-}" ]; then umount "$mounted" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home"
mkdir -p "$HOME"
spool="$HOME/.local/state/dovetrax"
unset XDG_STATE_HOME

# Each part file of folder $1 as a message in folder $2 (same names).
as_mail() {
  local part
  mkdir -p "$2"
  for part in "$1"/*.!*; do
    { printf 'From: sender@example.org\nTo: me@example.org\nSubject: %s\n\n' "${part##*/}"; cat "$part"; } \
      >"$2/${part##*/}"
  done
}
# Collects message $1 with the options after it; leaves rc, out and err.
collect() {
  local message=$1
  shift
  set +e
  "$bin/dovetrax" collect "$@" <"$message" >out 2>err
  rc=$?
  set -e
}
sets_left() { find "$spool/sets" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }
tmp_left() { find "$spool/tmp" -type f 2>/dev/null | wc -l; }

# A set of 12 parts delivered at once by as many runs, shuffled, part 5
# twice; and an ordinary mail among them.
mkdir a
head -c 40000 /dev/urandom >a/DATA.BIN
(cd a && "$bin/dovetrax" split DATA.BIN -k 4 -q 2>/dev/null)
as_mail a a-mail
printf 'From: friend@example.org\nSubject: lunch\n\nAt noon?\n' >lunch.eml
mkdir runs
n=0
for message in $(ls a-mail/* | shuf) a-mail/DATA.!5 lunch.eml; do
  n=$((n + 1))
  "$bin/dovetrax" collect <"$message" >"runs/$n.out" 2>"runs/$n.err" &
done
codes=0
for job in $(jobs -p); do wait "$job" || codes=$((codes + 1)); done
[ "$codes" = 0 ] || fail "$codes of the runs at once did not exit 0: $(cat runs/*.err)"
cmp -s "$HOME/Dovetrax/DATA.BIN" a/DATA.BIN || fail "the set delivered at once is not restored: $(ls "$HOME/Dovetrax")"
[ "$(ls "$HOME/Dovetrax")" = DATA.BIN ] || fail "restored more than once: $(ls "$HOME/Dovetrax")"
[ "$(cat runs/*.out)" = "$HOME/Dovetrax/DATA.BIN" ] || fail "the path is not printed once: $(cat runs/*.out)"
[ "$(sets_left)" = 0 ] && [ "$(tmp_left)" = 0 ] || fail "the spool still holds: $(find "$spool")"
[ -z "$("$bin/dovetrax" sets)" ] || fail "sets lists: $("$bin/dovetrax" sets)"

# An ordinary mail alone: exit 0, nothing written.
before=$(find "$spool" | sort)
collect lunch.eml
[ "$rc" = 0 ] && [ ! -s out ] || fail "a mail without parts: exit $rc, $(cat out err)"
[ "$(find "$spool" | sort)" = "$before" ] || fail "a mail without parts left something in the spool"

# Another file of the same name, one part withheld: the set waits and sets
# tells which; the part comes, and the taken name gives " (2)". A late
# copy of a part of a set restored starts nothing.
mkdir b
head -c 40000 /dev/urandom >b/DATA.BIN
(cd b && "$bin/dovetrax" split DATA.BIN -k 4 -q 2>/dev/null)
as_mail b b-mail
for message in b-mail/*; do
  [ "$message" = b-mail/DATA.!7 ] || collect "$message"
done
[ -z "$(cat out)" ] || fail "restored without part 7: $(cat out)"
"$bin/dovetrax" sets >listed
grep -qE '^DATA\.BIN: ([0-9]+) of ([0-9]+) parts, missing 7; newest part [0-9]+ s old$' listed || fail "sets lists: $(cat listed)"
collect b-mail/DATA.!7
[ "$rc" = 0 ] && [ "$(cat out)" = "$HOME/Dovetrax/DATA (2).BIN" ] || fail "the last part: exit $rc, $(cat out err)"
cmp -s "$HOME/Dovetrax/DATA (2).BIN" b/DATA.BIN || fail "DATA (2).BIN differs"
cmp -s "$HOME/Dovetrax/DATA.BIN" a/DATA.BIN || fail "the file already there changed"
[ "$(sets_left)" = 0 ] || fail "the restored set stays in the spool"
collect a-mail/DATA.!3
[ "$rc" = 0 ] && [ "$(sets_left)" = 0 ] && [ ! -s out ] || fail "a late copy started a set: exit $rc, $(ls "$spool/sets")"

# Parity: two data parts never come; the parity rebuilds them, into --into.
mkdir p
head -c 60000 /dev/urandom >p/P.BIN
(cd p && "$bin/dovetrax" split P.BIN -k 4 --parity 2 -q 2>/dev/null)
as_mail p p-mail
for message in $(ls p-mail/* | grep -v -e '/P\.!4$' -e '/P\.!9$'); do collect "$message" --into "$work/got"; done
cmp -s got/P.BIN p/P.BIN || fail "the set with two parts lost is not rebuilt from parity: $(cat err)"

# A part damaged and no parity: the set stays with its reason.
mkdir d
head -c 20000 /dev/urandom >d/D.BIN
(cd d && "$bin/dovetrax" split D.BIN -k 4 -q 2>/dev/null)
as_mail d d-mail
python3 - d-mail/D.!2 <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().split(b"\n")
i = next(n for n, l in enumerate(lines) if l.startswith(b"VEK") is False and len(l) > 40 and n > 6)
lines[i] = lines[i][:10] + (b"A" if lines[i][10:11] != b"A" else b"B") + lines[i][11:]
open(sys.argv[1], "wb").write(b"\n".join(lines))
PY
for message in d-mail/*; do collect "$message" --into "$work/damaged"; done
[ "$rc" = 0 ] || fail "a damaged set: exit $rc, $(cat err)"
[ ! -e damaged/D.BIN ] || fail "a damaged set was restored"
"$bin/dovetrax" sets >listed
grep -qE '^D\.BIN: [0-9]+ of [0-9]+ parts; newest part .*; not restored: DOVETRAX: F\(0[56]\)' listed ||
  fail "the damaged set is not listed with its reason: $(cat listed)"
"$bin/dovetrax" sets --expire 1 >expired
[ -s expired ] && fail "--expire 1 removed a set of today: $(cat expired)"
sleep 1
"$bin/dovetrax" sets --expire 0 >expired
grep -q '^expired: D.BIN' expired || fail "--expire 0 removed: $(cat expired)"
[ "$(sets_left)" = 0 ] || fail "--expire left: $(ls "$spool/sets")"

# A spool that cannot be written: 75, nothing kept.
collect a-mail/DATA.!1 --spool "$work/lunch.eml/spool"
[ "$rc" = 75 ] && grep -q 'dovetrax: collect: ' err || fail "a spool that cannot be made: exit $rc, $(cat err)"
if [ "$(id -u)" != 0 ]; then
  mkdir -p ro/tmp && chmod 500 ro/tmp
  collect a-mail/DATA.!1 --spool "$work/ro"
  [ "$rc" = 75 ] || fail "a spool that cannot be written: exit $rc"
fi

# Another delivery holds the lock for a while: this one waits for it.
collect a-mail/DATA.!1 --spool "$work/locked" --into "$work/locked-out"
( flock 9; sleep 2 ) 9>"$work/locked/lock" &
holder=$!
sleep 0.3
start=$(date +%s%N)
collect a-mail/DATA.!2 --spool "$work/locked" --into "$work/locked-out"
waited=$((($(date +%s%N) - start) / 1000000))
wait "$holder"
[ "$rc" = 0 ] && [ "$waited" -ge 1000 ] || fail "a delivery beside a held lock: exit $rc after $waited ms"

# A full disk where the file is restored: 75, the message not kept, and a
# later delivery restores the set once there is room.
if [ "$(id -u)" = 0 ] && mkdir small && mount -t tmpfs -o size=160k tmpfs small 2>/dev/null; then
  mounted="$work/small"
  for message in $(ls a-mail/* | grep -v '/DATA\.!12$'); do collect "$message" --spool "$work/full" --into "$mounted"; done
  head -c 100000 /dev/zero >"$mounted/filler"
  collect a-mail/DATA.!12 --spool "$work/full" --into "$mounted"
  [ "$rc" = 75 ] || fail "a full disk: exit $rc, $(cat err)"
  ls "$work/full/sets/"*/msg | grep -q ',d12$' && fail "a full disk kept the message it answered 75 for"
  rm "$mounted/filler"
  collect a-mail/DATA.!12 --spool "$work/full" --into "$mounted"
  [ "$rc" = 0 ] && cmp -s "$mounted/DATA.BIN" a/DATA.BIN || fail "after the disk had room: exit $rc, $(cat err)"
else
  echo "skipped: a full disk needs root and tmpfs" >&2
fi

[ "$failures" = 0 ] || exit 1
echo "collect: all passed"
