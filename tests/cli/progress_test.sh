#!/usr/bin/env bash
# Feedback on the command line: on a terminal (a pseudo-terminal here) one
# progress line redrawn in place, with the step, the part and the bytes,
# also while vek converts, at most ten times a second; in a pipe the steps
# as lines, no line per part file unless -v, and only failures and the
# outcome with -q.
set -euo pipefail
source "$(dirname "$0")/../support/script_frame.sh" progress

head -c 60000000 /dev/urandom >BIG.BIN
# Runs dovetrax with standard error on a pseudo-terminal; what it wrote
# there goes to tty.out, the seconds it took to tty.time.
on_terminal() {
  python3 - "$bin/dovetrax" "$@" <<'PY'
import os, pty, subprocess, sys, time
master, slave = pty.openpty()
start = time.time()
run = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=slave)
os.close(slave)
out = b""
while True:
    try:
        data = os.read(master, 65536)
    except OSError:
        break
    if not data:
        break
    out += data
run.wait()
open("tty.out", "wb").write(out)
open("tty.time", "w").write("%.3f\n" % (time.time() - start))
sys.exit(run.returncode)
PY
}
# The redraws of the progress line: each text that a CR brings back.
redraws() { tr '\r' '\n' <tty.out | grep -E '^(Convert|Checking|Dividing|Recover)' || true; }

on_terminal split BIG.BIN -k 255 || fail "split on a terminal: exit $?"
redraws >drawn
grep -qE '^Convert .* [0-9.]+ [kMG]?B of 60\.0 MB' drawn || fail "no progress while vek converts: $(cat drawn)"
grep -qE '^Dividing VEK file  part [0-9]+' drawn || fail "no progress while the parts are cut: $(cat drawn)"
count=$(wc -l <drawn)
limit=$(awk -v t="$(cat tty.time)" 'BEGIN { printf "%d", t * 10 + 4 }')
[ "$count" -le "$limit" ] || fail "$count redraws in $(cat tty.time) s"
if grep -q 'Destination: BIG.!' tty.out; then fail "a line per part file on a terminal"; fi

rm -f BIG.BIN
on_terminal recover BIG || fail "recover on a terminal: exit $?"
redraws >drawn
grep -qE '^Recover VEK file  part [0-9]+ of [0-9]+  [0-9.]+ [kMG]?B' drawn ||
  fail "no progress while the parts are read: $(cat drawn)"
grep -qE '^Convert .* of ' drawn || fail "no progress while vek restores: $(cat drawn)"

# In a pipe: steps as lines, no progress line; a line per part only with -v.
rm BIG.BIN
head -c 30000 /dev/urandom >SMALL.BIN
"$bin/dovetrax" split SMALL.BIN -k 2 2>normal.err
if grep -q $'\r' normal.err; then fail "a progress line in a pipe"; fi
grep -q 'dovetrax: State: Dividing VEK file' normal.err || fail "no steps in a pipe: $(cat normal.err)"
grep -q 'Destination: SMALL.!' normal.err && fail "a line per part file without -v: $(cat normal.err)"
"$bin/dovetrax" split SMALL.BIN -k 2 -v 2>verbose.err
[ "$(grep -c 'dovetrax: Destination: SMALL.!' verbose.err)" = "$(ls SMALL.!* | wc -l)" ] ||
  fail "-v does not name every part file: $(cat verbose.err)"
"$bin/dovetrax" split SMALL.BIN -k 2 -q 2>quiet.err
[ "$(cat quiet.err)" = "dovetrax: Split file DONE" ] || fail "-q told: $(cat quiet.err)"

[ "$failures" = 0 ] || exit 1
echo "progress: all passed"
