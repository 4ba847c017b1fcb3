#!/usr/bin/env bash
# A split of the most parts a set can have, 65,535 of 4 kilobytes, with 64
# parity per group (G x P x L = 179 MB of parity) runs in the address space
# of the same split without parity plus the 64 MiB budget: its parity is
# made in passes. The parity is right: parts lost in three groups come back
# by a recover under the same limit. A long test (a minute or two): the
# number of parts is the point.
set -euo pipefail
bin=${DOVETRAX_BIN:?DOVETRAX_BIN is the folder of the built programs}
peak=${DOVETRAX_PEAK_MEMORY:?DOVETRAX_PEAK_MEMORY is peak_memory.py}
if [ -n "${DOVETRAX_SANITIZED:-}" ]; then
  echo "parity_memory: skipped: a sanitized build reserves address space of its own"
  exit 0
fi
# About 1 GB of files: on a tmpfs where one has the room, which is quicker.
place=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 4000000 ]; then place=/dev/shm; fi
work=$(mktemp -d "$place/dovetrax-parity-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir plain parity lost
# 65,534 full parts of 56 lines and a short last one.
head -c $((65534 * 56 * 45 + 100)) /dev/urandom >BIG.BIN
read -r own rc < <(cd plain && python3 "$peak" "$bin/dovetrax" split ../BIG.BIN -k 4)
[ "$rc" = 0 ] || fail "the split without parity: exit $rc"
[ -e plain/BIG.!65535 ] && [ ! -e plain/BIG.!65536 ] || fail "the split without parity: not 65,535 parts"
rm -rf plain
limit=$((own + 65536))

set +e
(cd parity && ulimit -v "$limit" && "$bin/dovetrax" split ../BIG.BIN -k 4 --parity 64 >../split.out 2>../split.err)
rc=$?
set -e
[ "$rc" = 0 ] || fail "the split with parity under $limit KiB: exit $rc: $(tail -n 3 split.err)"
layout=$(sed -n 's/^Layout: //p' parity/BIG.!P1)
groups=$(echo "$layout" | sed 's/.* G \([0-9]*\) .*/\1/')
echo "parity_memory: own $own KiB, limit $limit KiB, $layout, $(find parity -name 'BIG.!P*' | wc -l) parity parts"

# Three parts of group 1, two of group 2 and one of the last group lost.
find parity -name 'BIG.!*' -exec mv -t lost {} +
for number in 1 $((1 + groups)) $((1 + 2 * groups)) 2 $((2 + groups)) "$groups"; do rm "lost/BIG.!$number"; done
set +e
(cd lost && ulimit -v "$limit" && "$bin/dovetrax" recover BIG >../recover.out 2>../recover.err)
rc=$?
set -e
[ "$rc" = 0 ] || fail "the recover under $limit KiB: exit $rc: $(tail -n 3 recover.err)"
grep -qxF "DOVETRAX: rebuilt parts 1-2, $groups-$((2 + groups)), $((1 + 2 * groups)) from parity" recover.err ||
  fail "the recover: $(tail -n 3 recover.err)"
cmp -s lost/BIG.BIN BIG.BIN || fail "the recover: BIG.BIN differs"
echo "parity_memory: ok"
