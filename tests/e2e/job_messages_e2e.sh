#!/usr/bin/env bash
# Every message of a job read whole in the status window: F(09), F(04) and
# F(05) with names of 60 characters (the name on row 17 above its message,
# the parts named above it); a damaged part rebuilt from parity, whose
# F(05) is wiped from the closing screen; and an archive that cannot be
# unpacked (F(10)), still said on the closing screen. The messages stay
# inside the frame.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
e2e_init
command -v zip >/dev/null || { echo "zip is not installed" >&2; exit 1; }

# A name of 60 characters with its extension: a stem of 56 and ".VEK",
# or a stem of 57 and ".!2".
stem56=holiday_photos_2024_summer_vacation_italy_and_the_lakes_
stem57=${stem56}x
[ ${#stem56} = 56 ] || e2e_fail "the stem has ${#stem56} characters, wanted 56"

# Row 18 from the message's column, rows 16 and 17 from column 7, all to
# the column before the frame; the frame's side after each.
expect_rows() {  # ROW16 ROW17 ROW18
  expect_cells 16 7 "$(printf '%-68s' "$1")"
  expect_cells 17 7 "$(printf '%-68s' "$2")"
  expect_cells 18 21 "$(printf '%-54s' "$3")"
  for row in 16 17 18; do expect_cells "$row" 75 '│'; done
}

# Picks the last entry of the folder in the picker, from the dialog's
# file-name prompt.
pick_last() {
  wait_cells 11 7 'Enter filename: '
  tmux_send Enter
  wait_cells 1 33 ' Select a file '
  tmux_send End
  tmux_send Enter
  wait_gone_cells 1 33 ' Select a file '
}

# F(09): the split's source is its own NAME.VEK.
own="$work/own"
mkdir "$own"
printf 'the notes\r\n' >"$own/$stem56.VEK"
start_dovetrax "$own"
open_split_dialog
pick_last
answer_split_questions 2
wait_cells 7 20 'PRESS ANY KEY ...     ' 30
expect_rows 'source would be overwritten:' "$stem56.VEK" 'DOVETRAX: F(09) Fata error!'
end_failed_job
quit_dovetrax

# F(04): part 2 of a set with a 57-character stem missing; the parts
# missing named above the name.
gone="$work/gone"
mkdir "$gone"
head -c 3000 /dev/urandom >"$gone/$stem57.bin"
(cd "$gone" && "$dovetrax" split "$stem57.bin" -k 1 2>/dev/null) || e2e_fail "the split on the command line failed"
parts=$(find "$gone" -name "$stem57.!*" | wc -l)
rm "$gone/$stem57.bin" "$gone/$stem57.!2"
start_dovetrax "$gone"
tmux_send F3
pick_last
wait_cells 7 20 'PRESS ANY KEY ...     ' 30
expect_rows "DOVETRAX: missing part 2 of $parts" "$stem57.!2" 'DOVETRAX: F(04) Fata error!   missing.'
end_failed_job
quit_dovetrax

# F(05): a changed line in part 2 of a set with a 56-character stem; the
# damaged part file named above, its name's end kept.
bad="$work/bad"
mkdir "$bad"
head -c 3000 /dev/urandom >"$bad/$stem56.bin"
(cd "$bad" && "$dovetrax" split "$stem56.bin" -k 1 2>/dev/null) || e2e_fail "the split on the command line failed"
rm "$bad/$stem56.bin"
sed -i '5s/^./#/' "$bad/$stem56.!2"
start_dovetrax "$bad"
tmux_send F3
pick_last
wait_cells 7 20 'PRESS ANY KEY ...     ' 30
damaged="$stem56.!2 (part 2)"
expect_rows "DOVETRAX: damaged: ...${damaged: -46}" "$stem56.VEK" 'DOVETRAX: F(05) Fata error!   BAD CRC in file:'
end_failed_job
quit_dovetrax

# A damaged part rebuilt from parity: the F(05) before the rebuild is gone
# from the closing screen, which says what was rebuilt below vek's line.
par="$work/par"
mkdir "$par"
head -c 20000 /dev/urandom >"$par/PAR.BIN"
(cd "$par" && "$dovetrax" split PAR.BIN -k 4 --parity 1 2>/dev/null) || e2e_fail "the split with parity failed"
cp "$par/PAR.BIN" "$work/PAR.BIN"
rm "$par/PAR.BIN"
sed -i '5s/^./#/' "$par/PAR.!2"
start_dovetrax "$par"
run_recover PAR.BIN
wait_cells 7 20 'Recover file DONE      ' 30
expect_rows 'vek: restored PAR.BIN (20000 bytes)' 'DOVETRAX: rebuilt part 2 from parity' 'PRESS ANY KEY ...'
end_job 'Recover file DONE      '
quit_dovetrax
same_file "$work/PAR.BIN" "$par/PAR.BIN" "the file with its damaged part rebuilt"

# F(10): an archive whose name reads as a pattern is not unpacked; the
# archiver screen says why, and so does the closing screen.
pattern="$work/pattern"
arrive="$work/arrive"
mkdir "$pattern" "$arrive"
head -c 2000 /dev/urandom >"$work/inside.bin"
(cd "$work" && zip -q "$pattern/x[1].zip" inside.bin) || e2e_fail "zip failed"
start_dovetrax "$pattern"
run_split 'x[1].zip' 2
end_job 'Split file DONE        '
quit_dovetrax
cp "$pattern"/X[[]1].!* "$arrive/"
start_dovetrax "$arrive"
run_recover 'x[1].zip'
wait_cells 1 35 ' PKWARE ' 30
wait_cells 18 21 'DOVETRAX: F(10) Fata error!   can'"'"'t unpack: x[1].zip'
wait_cells 7 20 'Recover file DONE      ' 30
expect_rows "vek: restored x[1].zip ($(stat -c %s "$pattern/x[1].zip") bytes)" \
  'DOVETRAX: F(10) Fata error!   can'"'"'t unpack: x[1].zip' 'PRESS ANY KEY ...'
end_job 'Recover file DONE      '
quit_dovetrax
same_file "$pattern/x[1].zip" "$arrive/x[1].zip" "the archive left packed"
[ ! -e "$arrive/inside.bin" ] || e2e_fail "the archive was unpacked"
echo "job_messages_e2e: ok"
