#!/usr/bin/env bash
# recover FILE... over many sets: a mailbox of 1,000 one-part sets is read
# once and every set gathered once, so the run ends within 10 seconds
# (reading the mailbox again for every set took minutes, and never ended).
# Most of that time is vek, run once a set; on a machine so busy that 1,000
# runs of vek alone take longer, the bound is four times what they take in
# the same run (measured on 250 runs, times four, and only when the run
# took longer than 10 seconds). And the exit status when one set of a run
# fails while another is done.
set -euo pipefail
source "$(dirname "$0")/../support/script_frame.sh" sets

# One small file split into one part, and that part under 1,000 names in
# one mailbox: 1,000 sets (a set is its trailer's checksum, total and
# name), each restoring the same file, which counts as done when it is
# there already and the same.
mkdir sent inbox
printf 'the file sent\n' >sent/F.TXT
(cd sent && "$bin/dovetrax" split F.TXT 2>/dev/null) || fail "split F.TXT"
python3 - sent/F.!1 inbox/mbox <<'PY'
import sys
part = open(sys.argv[1], "rb").read()
assert b"Prg: F.TXT" in part
with open(sys.argv[2], "wb") as mbox:
    for i in range(1, 1001):
        mbox.write(b"From sender@example.com Sat Jan  3 10:00:00 2026\nSubject: part %d\n\n" % i)
        mbox.write(part.replace(b"Prg: F.TXT", b"Prg: F%04d.TXT" % i) + b"\n")
PY
now_ms() { echo $(($(date +%s%N) / 1000000)); }
start=$(now_ms)
set +e
(cd inbox && timeout 600 "$bin/dovetrax" recover mbox 2>../recover.err)
rc=$?
set -e
elapsed_ms=$(($(now_ms) - start))
[ "$rc" = 0 ] || fail "recover of 1,000 sets: exit $rc: $(tail -3 recover.err)"
if [ "$elapsed_ms" -ge 10000 ]; then
  # The floor: vek decoding the text 1,000 times, taken from 250 runs.
  mkdir floor
  (cd sent && "$bin/vek" F.TXT >/dev/null && mv F.VEK ../floor/)
  start=$(now_ms)
  (cd floor && for i in $(seq 250); do "$bin/vek" F.VEK >/dev/null; done)
  floor_ms=$((($(now_ms) - start) * 4))
  [ "$elapsed_ms" -lt $((floor_ms * 4)) ] ||
    fail "recover of 1,000 sets took $elapsed_ms ms (1,000 runs of vek: $floor_ms ms, the bound four times that)"
fi
[ "$(grep -c '^dovetrax: Recover file DONE$' recover.err)" = 1000 ] ||
  fail "$(grep -c '^dovetrax: Recover file DONE$' recover.err) of 1,000 sets are done"
[ "$(grep -c '^dovetrax: Main File: F[0-9]*.TXT$' recover.err)" = 1000 ] || fail "not every set was gathered once"
cmp -s sent/F.TXT inbox/F.TXT || fail "F.TXT did not come back"
ls inbox/*.VEK >/dev/null 2>&1 && fail "a text file is left: $(ls inbox/*.VEK | head -3)"

# Two sets, one whole and one short of a part: the whole one is restored,
# the other named, and the run exits 1.
mkdir two
head -c 3000 /dev/urandom >two/WHOLE.BIN
head -c 3000 /dev/urandom >two/SHORT.BIN
(cd two && "$bin/dovetrax" split WHOLE.BIN -k 1 2>/dev/null && "$bin/dovetrax" split SHORT.BIN -k 1 2>/dev/null) ||
  fail "split the two sets"
mkdir two/in
cat two/SHORT.!1 two/WHOLE.!* two/SHORT.!3 >two/in/mbox
set +e
(cd two/in && "$bin/dovetrax" recover mbox 2>../recover.err)
rc=$?
set -e
[ "$rc" = 1 ] || fail "one set failed, one done: exit $rc, wanted 1"
cmp -s two/in/WHOLE.BIN two/WHOLE.BIN || fail "the whole set did not come back"
grep -qxF 'DOVETRAX: F(04) Fata error!   SHORT.!2 missing.' two/recover.err || fail "the short set is not named: $(cat two/recover.err)"
[ -e two/in/SHORT.BIN ] && fail "the short set was restored"
# And the other order: the failed set first, the whole one after it.
cat two/WHOLE.!* two/SHORT.!1 >two/in/mbox2
rm -f two/in/*.BIN two/in/*.VEK
set +e
(cd two/in && "$bin/dovetrax" recover mbox2 2>/dev/null)
rc=$?
set -e
[ "$rc" = 1 ] || fail "a set done, then one failed: exit $rc, wanted 1"
cmp -s two/in/WHOLE.BIN two/WHOLE.BIN || fail "the whole set did not come back before the failed one"

[ "$failures" = 0 ] || exit 1
echo "many sets: all passed"
