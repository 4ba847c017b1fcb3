#!/usr/bin/env bash
# Parity as users and attackers meet it, with the built program: parity
# parts of another text beside a set overrule no sound part and are named;
# one bad parity part read first spoils nothing, and one in every parity
# part is no disk error; every part hard-wrapped at 66 columns, one lost, is
# rebuilt, parity parts of the earlier writer too; a name of 200
# characters; a set made and rebuilt in passes within a small memory
# budget, and the words when memory runs out.
set -euo pipefail
tools=${DOVETRAX_PARITY_TOOLS:?DOVETRAX_PARITY_TOOLS is parity_tools.py}
fixtures=${DOVETRAX_PARITY_FIXTURES:?DOVETRAX_PARITY_FIXTURES is the fixture folder}
source "$(dirname "$0")/../support/script_frame.sh" parity

# Runs dovetrax in folder $1 with the rest as arguments; leaves rc and err.
run_in() {
  local folder=$1
  shift
  set +e
  (cd "$folder" && "$bin/dovetrax" "$@" >../out 2>../err </dev/null)
  rc=$?
  set -e
  err=$(cat err)
}
has_line() { grep -qxF -- "$1" err; }
token_of() { sed -n 's/^=== Dovetrax(tm) ver 7.0 CRC: \(0x[0-9A-F]*\) .*/\1/p' "$1" | head -n 1; }
bytes() { python3 -c "import sys; sys.stdout.buffer.write(bytes((i * $2 + i // 13) % 256 for i in range($1)))"; }

# --- parity of another text ------------------------------------------------
# Three data parts; the attacker's parity is of another text by the same
# name and number of parts, sealed with the set's checksum.
mkdir good evil
bytes 6000 31 >good/GOOD.TXT
bytes 6000 37 >evil/GOOD.TXT
run_in good split GOOD.TXT -k 4 --parity 4
run_in evil split GOOD.TXT -k 4 --parity 4
[ "$(ls good/GOOD.!? | wc -l)" = 3 ] || fail "wanted 3 data parts: $(ls good)"
token=$(token_of good/GOOD.!1)
python3 "$tools" forge "$token" evil/GOOD.!P*
evil_parity=$(cd evil && ls GOOD.!P* | sort -V | paste -sd, | sed 's/,/, /g')

mkdir attacked
cp good/GOOD.!1 good/GOOD.!3 evil/GOOD.!P* attacked/
run_in attacked recover GOOD
[ "$rc" = 1 ] || fail "the attacker's parity: exit $rc: $err"
has_line "DOVETRAX: parity of another text left out: $evil_parity" || fail "no note of the attacker's parity: $err"
has_line 'DOVETRAX: F(04) Fata error!   GOOD.!2 missing.' || fail "the attacker's parity: no F(04): $err"
grep -q 'differing copy\|rebuilt' err && fail "a sound part overruled: $err"
[ -e attacked/GOOD.TXT ] && fail "the attacker's parity restored a file"

cp good/GOOD.!2 attacked/
run_in attacked recover GOOD
[ "$rc" = 0 ] || fail "all parts sound beside the attacker's parity: exit $rc: $err"
has_line "DOVETRAX: parity of another text left out: $evil_parity" || fail "all parts sound: no note: $err"
cmp -s attacked/GOOD.TXT good/GOOD.TXT || fail "all parts sound: GOOD.TXT is not the sender's"

mkdir both
cp good/GOOD.!1 good/GOOD.!3 good/GOOD.!P* both/
for f in evil/GOOD.!P*; do cp "$f" "both/evil-${f##*!}.txt"; done
run_in both recover $(cd both && ls)
[ "$rc" = 0 ] || fail "the set's parity beside the attacker's: exit $rc: $err"
has_line 'DOVETRAX: rebuilt part 2 from parity' || fail "the set's parity beside the attacker's: $err"
cmp -s both/GOOD.TXT good/GOOD.TXT || fail "the set's parity beside the attacker's: GOOD.TXT differs"

# --- a bad parity part read first ------------------------------------------
mkdir data
bytes 40000 29 >data/DATA.BIN
run_in data split DATA.BIN -k 4 --parity 3
mkdir first_bad
cp data/DATA.!* first_bad/
python3 "$tools" wrong-crc 1 first_bad/DATA.!P1
rm first_bad/DATA.!2
run_in first_bad recover DATA
[ "$rc" = 0 ] || fail "one bad parity part first: exit $rc: $err"
has_line 'DOVETRAX: parity of another text left out: DATA.!P1' || fail "one bad parity part: no note: $err"
has_line 'DOVETRAX: rebuilt part 2 from parity' || fail "one bad parity part: not rebuilt: $err"
cmp -s first_bad/DATA.BIN data/DATA.BIN || fail "one bad parity part: DATA.BIN differs"

mkdir all_bad
cp data/DATA.!* all_bad/
python3 "$tools" wrong-crc 1 all_bad/DATA.!P*
rm all_bad/DATA.!2
run_in all_bad recover DATA
[ "$rc" = 1 ] || fail "every parity part bad: exit $rc: $err"
has_line 'DOVETRAX: F(04) Fata error!   DATA.!2 missing.' || fail "every parity part bad: no F(04): $err"
grep -q "can't write" err && fail "every parity part bad: a disk error: $err"

# --- hard wrap at 66 columns -----------------------------------------------
mkdir wrap
name=SUMMER_HOLIDAY_PHOTOS_FROM_THE_SEASIDE.ZIP
bytes 30000 41 >"wrap/$name"
run_in wrap split "$name" -k 4 --parity 2 --to "ALL FRIENDS"
mkdir wrapped
cp wrap/SUMMER_HOLIDAY_PHOTOS_FROM_THE_SEASIDE.!* wrapped/
python3 "$tools" wrap 66 wrapped/*
grep -q '^Data 1: ' wrapped/*.!P1 || fail "no data line in the wrapped parity part"
awk 'length($0) > 67 { exit 1 }' wrapped/* || fail "a line longer than 66 columns after the wrap"
rm wrapped/SUMMER_HOLIDAY_PHOTOS_FROM_THE_SEASIDE.!7
run_in wrapped recover SUMMER_HOLIDAY_PHOTOS_FROM_THE_SEASIDE
[ "$rc" = 0 ] || fail "wrapped at 66, part 7 lost: exit $rc: $err"
has_line 'DOVETRAX: rebuilt part 7 from parity' || fail "wrapped at 66: part 7 not rebuilt: $err"
cmp -s "wrapped/$name" "wrap/$name" || fail "wrapped at 66: the file differs"

# Parity parts of the earlier writer: manifest lines of 92 characters.
bytes 15000 7919 >old.bin
for wrap_at in none 66; do
  rm -rf old && mkdir old
  cp "$fixtures"/before_wrap/OLD.!* old/
  [ "$wrap_at" = none ] || python3 "$tools" wrap "$wrap_at" old/OLD.!*
  rm old/OLD.!3
  run_in old recover OLD
  [ "$rc" = 0 ] || fail "earlier parity parts ($wrap_at): exit $rc: $err"
  has_line 'DOVETRAX: rebuilt part 3 from parity' || fail "earlier parity parts ($wrap_at): $err"
  cmp -s old/OLD.BIN old.bin || fail "earlier parity parts ($wrap_at): OLD.BIN differs"
done

# --- a name of 200 characters ----------------------------------------------
mkdir long
long=$(printf 'L%.0s' $(seq 196)).BIN
bytes 4000 43 >"long/$long"
run_in long split "$long" -k 4 --parity 1
stem=${long%.BIN}
[ -e "long/$stem.!2" ] && [ ! -e "long/$stem.!3" ] || fail "the long name: wanted 2 parts: $(ls long | head -c 300)"
for lost in 1 2; do
  rm -rf long_lost && mkdir long_lost
  cp "long/$stem".!* long_lost/
  rm "long_lost/$stem.!$lost"
  run_in long_lost recover "$stem"
  [ "$rc" = 0 ] || fail "the long name, part $lost lost: exit $rc: $err"
  has_line "DOVETRAX: rebuilt part $lost from parity" || fail "the long name, part $lost lost: $err"
  cmp -s "long_lost/$long" "long/$long" || fail "the long name, part $lost lost: the file differs"
done

# --- passes within a small budget ------------------------------------------
# 16 KiB for parity: the split makes it in passes and writes the same
# parity parts; the recover of lost parts of three groups (7 KiB each)
# rebuilds in two passes.
mkdir budget budget_one
bytes 1500000 53 >budget/B.BIN
cp budget/B.BIN budget_one/
run_in budget_one split B.BIN -k 4 --parity 64
DOVETRAX_PARITY_MEMORY=16K run_in budget split B.BIN -k 4 --parity 64
[ "$rc" = 0 ] || fail "the split in passes: exit $rc: $err"
parity_parts=$(cd budget_one && ls B.!P* | wc -l)
[ "$parity_parts" -gt 4 ] || fail "too few parity parts for passes: $parity_parts"
for f in budget_one/B.!*; do cmp -s "$f" "budget/${f##*/}" || fail "made in passes: ${f##*/} differs"; done
groups=$(sed -n 's/^Layout: .* G \([0-9]*\) .*/\1/p' budget/B.!P1 | head -n 1)
[ "$groups" -ge 3 ] || fail "wanted three groups or more, got $groups"
mkdir budget_lost
cp budget/B.!* budget_lost/
for k in 0 1 2; do rm "budget_lost/B.!$((1 + k * groups))" "budget_lost/B.!$((2 + k * groups))"; done
# The parts given as files: the full way.
DOVETRAX_PARITY_MEMORY=16K run_in budget_lost recover $(cd budget_lost && ls)
[ "$rc" = 0 ] || fail "the rebuild in passes: exit $rc: $err"
grep -q '^DOVETRAX: rebuilt parts ' err || fail "the rebuild in passes: $err"
cmp -s budget_lost/B.BIN budget/B.BIN || fail "the rebuild in passes: B.BIN differs"

if [ -z "${DOVETRAX_SANITIZED:-}" ]; then
  # The split's own memory: the least address space a split of a small set
  # with parity runs in, to 2 MiB.
  split_fits() {  # KIB FILE ARGS...
    local limit=$1
    shift
    rm -rf fit && mkdir fit && cp "$1" fit/
    (cd fit && ulimit -v "$limit" && "$bin/dovetrax" split "${1##*/}" "${@:2}" >/dev/null 2>&1 </dev/null)
  }
  bytes 3000 17 >small.bin
  low=4096
  high=1048576
  while [ $((high - low)) -gt 2048 ]; do
    mid=$(((low + high) / 2))
    if split_fits "$mid" small.bin -k 4 --parity 2; then high=$mid; else low=$mid; fi
  done
  own=$high

  # Out of memory all the same: the words, never an abort. The parity of
  # this set takes 14 MiB, 4 more are left to it.
  mkdir tight
  cp budget/B.BIN tight/
  set +e
  (cd tight && ulimit -v $((own + 4096)) && "$bin/dovetrax" split B.BIN -k 255 --parity 64 >../out 2>../err </dev/null)
  rc=$?
  set -e
  err=$(cat err)
  [ "$rc" = 1 ] || fail "out of memory: exit $rc: $err"
  has_line 'DOVETRAX: F(13) Fata error!   out of memory' || fail "out of memory: no F(13): $err"

else
  echo "parity_program: out of memory skipped: a sanitized build reserves address space of its own"
fi

[ "$failures" = 0 ] || { echo "parity_program: $failures failed" >&2; exit 1; }
echo "parity_program: ok"
