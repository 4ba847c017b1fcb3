#!/usr/bin/env bash
# Recovers that fail, and what they leave: a file split into three parts
# comes back once without its second part (F(04) names DATA.!2) and once
# with one character of the second part's body changed (F(05), bad CRC). In
# both the part files stay as they were, no DATA.BIN is made, DATA.VEK stays
# with what was rebuilt, and a key ends the job's wait and brings back the
# menu.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
e2e_init

send="$work/send"
mkdir "$send"
# 1500 bytes give vek some 36 lines: three parts of 14 lines at K = 1.
head -c 1500 /dev/urandom >"$send/DATA.BIN"
start_dovetrax "$send"
run_split DATA.BIN 1
end_job 'Split file DONE        '
quit_dovetrax
check_parts "$send" DATA DATA.BIN 1
[ "$PARTS" = 3 ] || e2e_fail "the split made $PARTS parts, the checks below want 3"

# The second part is missing.
missing="$work/missing"
mkdir "$missing"
cp "$send/DATA.!1" "$send/DATA.!3" "$missing/"
before=$(part_sums "$missing" DATA)
start_dovetrax "$missing"
run_recover DATA.BIN
wait_cells 18 21 'DOVETRAX: F(04) Fata error!   DATA.!2 missing.' 30
end_failed_job
expect_unchanged "$missing" DATA "$before"
[ ! -e "$missing/DATA.BIN" ] || e2e_fail "DATA.BIN made although a part is missing"
[ -f "$missing/DATA.VEK" ] || e2e_fail "DATA.VEK is not kept after the failure: $(ls "$missing")"
part_body "$missing/DATA.!1" >"$work/part1-body"
same_file "$work/part1-body" "$missing/DATA.VEK" "DATA.VEK after the missing part"
quit_dovetrax

# One character of a body line of the second part is changed.
damaged="$work/damaged"
mkdir "$damaged"
cp "$send"/DATA.!* "$damaged/"
awk 'NR == 5 { c = substr($0, 10, 1); $0 = substr($0, 1, 9) (c == "A" ? "B" : "A") substr($0, 11) } { print }' \
  "$send/DATA.!2" >"$damaged/DATA.!2"
cmp -s "$send/DATA.!2" "$damaged/DATA.!2" && e2e_fail "the damage did not change DATA.!2"
before=$(part_sums "$damaged" DATA)
start_dovetrax "$damaged"
run_recover DATA.BIN
wait_cells 18 21 'DOVETRAX: F(05) Fata error!   BAD CRC in file: DATA.VEK' 30
end_failed_job
expect_unchanged "$damaged" DATA "$before"
[ ! -e "$damaged/DATA.BIN" ] || e2e_fail "DATA.BIN made from a damaged part"
[ -f "$damaged/DATA.VEK" ] || e2e_fail "DATA.VEK is not kept after the bad CRC: $(ls "$damaged")"
for i in 1 2 3; do part_body "$damaged/DATA.!$i"; done >"$work/damaged-bodies"
same_file "$work/damaged-bodies" "$damaged/DATA.VEK" "DATA.VEK after the bad CRC"
quit_dovetrax
echo "failures_e2e: ok"
