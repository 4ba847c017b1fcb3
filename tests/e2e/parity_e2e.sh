#!/usr/bin/env bash
# A real binary of 5 MiB, split with parity on the command line (the Split
# dialog asks nothing of parity), travels with two of its data parts lost
# and one damaged; the full-screen Recover rebuilds them from the parity
# parts, says so, and the file comes back byte for byte; so it does with
# part 1 lost and the name of part 2 typed. With three data
# parts of one group lost and parity for two, the parts are named with how
# many more are needed.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
e2e_init

send="$work/send"
inbox="$work/inbox"
short="$work/short"
first="$work/first"
mkdir "$send" "$inbox" "$short" "$first"
# A real binary: the programs of this build and the system's, to 5 MiB.
{ cat "$bin_dir/dovetrax" "$bin_dir/vek" /usr/bin/* 2>/dev/null || true; } | head -c 5242880 >"$send/DATA.BIN"
[ "$(stat -c %s "$send/DATA.BIN")" = 5242880 ] || e2e_fail "no 5 MiB binary to send"

(cd "$send" && "$dovetrax" split DATA.BIN -k 60 --parity 3 2>/dev/null) || e2e_fail "the split with parity failed"
parts=$(find "$send" -name 'DATA.![0-9]*' | wc -l)
parity=$(find "$send" -name 'DATA.!P*' | wc -l)
[ "$parts" -gt 40 ] && [ "$parity" -gt 0 ] || e2e_fail "$parts data parts, $parity parity parts"
cp "$send"/DATA.!* "$inbox/"
cp "$send"/DATA.!* "$short/"
cp "$send"/DATA.!* "$first/"

# Parts 2 and 9 lost, a body line of part 5 changed on the way.
rm "$inbox/DATA.!2" "$inbox/DATA.!9"
sed -i '5s/./#/' "$inbox/DATA.!5"
start_dovetrax "$inbox"
run_recover DATA.BIN
wait_cells 7 20 'Recover file DONE      ' 60
expect_cells 17 7 'DOVETRAX: rebuilt parts 2, 5, 9 from parity'
end_job 'Recover file DONE      '
same_file "$send/DATA.BIN" "$inbox/DATA.BIN" "the file recovered with parts rebuilt"
[ ! -e "$inbox/DATA.VEK" ] || e2e_fail "DATA.VEK is still there after the recover"
quit_dovetrax

# Part 1 lost, the name of a later part typed: rebuilt from parity.
rm "$first/DATA.!1"
start_dovetrax "$first"
run_recover 'DATA.!2'
wait_cells 7 20 'Recover file DONE      ' 60
expect_cells 17 7 'DOVETRAX: rebuilt part 1 from parity'
end_job 'Recover file DONE      '
same_file "$send/DATA.BIN" "$first/DATA.BIN" "the file recovered with part 1 rebuilt"
quit_dovetrax

# Four parts of group 1 lost, parity for three: named, one more needed.
groups=$(sed -n 's/^Layout: .* G \([0-9]*\) .*/\1/p' "$send/DATA.!P1" | head -n 1)
lost=()
for k in 0 1 2 3; do lost+=($((2 + k * groups))); rm "$short/DATA.!${lost[-1]}"; done
if [ "$groups" = 1 ]; then named="2-5"; else named=$(IFS=,; echo "${lost[*]}" | sed 's/,/, /g'); fi
start_dovetrax "$short"
run_recover DATA.BIN
wait_cells 18 21 'DOVETRAX: F(04) Fata error!   DATA.!2 missing.' 60
# Row 17 holds 68 columns: the shorter words where the longer do not fit.
told="DOVETRAX: missing parts $named of $parts; 1 more parity part needed"
[ ${#told} -le 68 ] || told="DOVETRAX: missing parts $named of $parts; 1 more needed"
expect_cells 17 7 "$told"
end_failed_job
[ ! -e "$short/DATA.BIN" ] || e2e_fail "DATA.BIN made from too few parts"
quit_dovetrax
echo "parity_e2e: ok"
