#!/usr/bin/env bash
# A binary file travels and comes back: dovetrax splits 200 KiB of random
# bytes without an envelope, as export messages to ALL and in block mode;
# the part files on disk carry the header, the body that vek makes of the
# file, the trailer and the envelope. In other folders the parts, wrapped in
# what a mail system adds around them, and the block file saved as DATA.!1
# are recovered into a file equal to the original byte for byte.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
e2e_init

send="$work/send"
mkdir "$send" "$work/plain" "$work/mail"
head -c 204800 /dev/urandom >"$send/DATA.BIN"

start_dovetrax "$send"

# Without an envelope: header, body and trailer only.
run_split DATA.BIN 10
wait_cells 7 20 'Split file DONE        ' 30
expect_cells 12 20 'Non EXPORT Selected'
expect_cells 7 58 'DATA.BIN'
end_job 'Split file DONE        '
check_parts "$send" DATA DATA.BIN 10
parts=$PARTS
[ "$parts" -ge 10 ] || e2e_fail "only $parts parts for 200 KiB at 10 K each"
[ ! -e "$send/DATA.BLK" ] || e2e_fail "DATA.BLK made without block mode"
mv "$send"/DATA.!* "$work/plain/"

# Export messages to ALL, one part file each.
run_split DATA.BIN 10 ALL N
wait_cells 7 20 'Split file DONE        ' 30
expect_cells 12 20 'ALL'
end_job 'Split file DONE        '
check_parts "$send" DATA DATA.BIN 10 ALL
[ "$PARTS" = "$parts" ] || e2e_fail "$PARTS export parts, $parts plain ones"
[ ! -e "$send/DATA.BLK" ] || e2e_fail "DATA.BLK made without block mode"
mv "$send"/DATA.!* "$work/mail/"

# Block mode: every enveloped part, in order, in DATA.BLK and nothing else.
run_split DATA.BIN 10 ALL Y
end_job 'Split file DONE        '
[ -f "$send/DATA.BLK" ] || e2e_fail "no DATA.BLK after a split in block mode: $(ls "$send")"
leftover=$(find "$send" -mindepth 1 -maxdepth 1 ! -name DATA.BIN ! -name DATA.BLK -printf '%f\n')
[ -z "$leftover" ] || e2e_fail "block mode left other files: $leftover"
for ((i = 1; i <= parts; i++)); do cat "$work/mail/DATA.!$i"; done >"$work/all-parts"
same_file "$work/all-parts" "$send/DATA.BLK" "the block file against the export parts in order"
quit_dovetrax

# Each export part as a mail reader saves it, recovered in a folder of its
# own; the name of the sent file is typed.
inbox="$work/inbox"
mkdir "$inbox"
for ((i = 1; i <= parts; i++)); do
  wrap_as_mail "$work/mail/DATA.!$i" "$inbox/DATA.!$i" "DATA.BIN $i of $parts"
done
before=$(part_sums "$inbox" DATA)
start_dovetrax "$inbox"
run_recover DATA.BIN
wait_cells 7 20 'Recover file DONE      ' 30
expect_cells 7 58 'DATA.BIN'
expect_cells 10 58 "$parts"
end_job 'Recover file DONE      '
same_file "$send/DATA.BIN" "$inbox/DATA.BIN" "the recovered file"
[ ! -e "$inbox/DATA.VEK" ] || e2e_fail "DATA.VEK is still there after the recover"
expect_unchanged "$inbox" DATA "$before"
quit_dovetrax

# The block file saved as DATA.!1 holds every part; its name is typed.
block="$work/block"
mkdir "$block"
cp "$send/DATA.BLK" "$block/DATA.!1"
start_dovetrax "$block"
run_recover 'DATA.!1'
end_job 'Recover file DONE      '
same_file "$send/DATA.BIN" "$block/DATA.BIN" "the file recovered from the block file"
[ ! -e "$block/DATA.VEK" ] || e2e_fail "DATA.VEK is still there after the recover"
same_file "$send/DATA.BLK" "$block/DATA.!1" "the block file after the recover"
quit_dovetrax
echo "split_recover_e2e: ok"
