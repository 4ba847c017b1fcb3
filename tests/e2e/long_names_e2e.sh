#!/usr/bin/env bash
# Long and non-ASCII names through Split and Recover, as a user types or
# picks them: a ZIP with a 47-character name, a file whose name is 125 é
# (too long for vek to record: it refuses, and says so in full), parts
# named with 125 é, and ÇÇÇ.txt typed at the dialog. vek's lines wrap
# inside the status window, between its frame's sides, and never scroll the
# screen; once the window closes the screen is, cell for cell, the one
# before the job.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
source "$(cd "$(dirname "$0")" && pwd)/fixtures/window_checks.sh"
e2e_init
command -v zip >/dev/null || { echo "zip is not installed" >&2; exit 1; }

name=holiday_photos_2024_summer_vacation_italy_1
e125=$(printf 'é%.0s' $(seq 125))

# The 47-character ZIP.
send="$work/send"
recv="$work/recv"
mkdir -p "$send" "$recv" "$work/zip"
head -c 3000 /dev/urandom >"$work/zip/photo.bin"
(cd "$work/zip" && zip -q "$send/$name.zip" photo.bin) || e2e_fail "zip failed"
[ ${#name} -eq 43 ] || e2e_fail "the stem has ${#name} characters, wanted 43"
start_dovetrax "$send"
menu_before F2
run_split "$name.zip" 2
wait_cells 7 20 'Split file DONE        ' 30
expect_nothing_outside
# "vek: wrote NAME.VEK (N lines)" from column 7 of row 16, wrapped at
# column 74 back to column 6 of row 17; row 15 and column 6 of row 16 blank.
told=$(converter_rows | tr -d '\n' | sed 's/ *$//')
# NAME in either letter case: the text file takes the spelling of the name
# the split was given.
grep -Eq "^ {70}vek: wrote ($name|${name^^})\.VEK \([0-9]+ lines\)\$" <<<"$told" ||
  e2e_fail "the converter's rows read \"$told\""
tmux_send Space
wait_gone_cells 7 20 'Split file DONE        '
wait_menu
expect_menu_as_before
quit_dovetrax
check_parts "$send" "${name^^}" "${name^^}.ZIP" 2 "" "$send/$name.zip"
cp "$send/${name^^}".!* "$recv/"

start_dovetrax "$recv"
menu_before F3
run_recover "$name.zip"
wait_cells 7 20 'Recover file DONE      ' 30
expect_nothing_outside
expect_cells 16 7 "vek: restored $name.zip ("
told=$(converter_rows | tr -d '\n' | sed 's/ *$//')
[ "$told" = "$(printf '%70s' '')vek: restored $name.zip ($(stat -c %s "$recv/$name.zip") bytes)" ] ||
  e2e_fail "the converter's rows read \"$told\""
tmux_send Space
wait_gone_cells 7 20 'Recover file DONE      '
wait_menu
expect_menu_as_before
quit_dovetrax
same_file "$send/$name.zip" "$recv/$name.zip" "the ZIP with the 47-character name"

# 125 é, picked in the picker (the dialog takes 50 typed characters):
# vek refuses the name, and its refusal stands whole in the three rows.
refuse="$work/refuse"
mkdir "$refuse"
head -c 3000 /dev/urandom >"$refuse/$e125.bin"
start_dovetrax "$refuse"
menu_before F2
open_split_dialog
tmux_send Enter
wait_cells 1 33 ' Select a file '
tmux_send End
tmux_send Enter
wait_gone_cells 1 33 ' Select a file '
answer_split_questions 2
wait_cells 18 21 'DOVETRAX: F(06) Fata error!   converter failed: VEK.COM' 30
wait_cells 7 20 'PRESS ANY KEY ...     '
expect_nothing_outside
told=$(converter_rows | tr -d '\n' | sed 's/ *$//')
[ "$told" = " vek: the name $e125.bin is too long to record in a VEK header" ] ||
  e2e_fail "the converter's rows read \"$told\""
tmux_send Space
wait_gone_cells 7 20 'PRESS ANY KEY ...     '
wait_menu
expect_menu_as_before
quit_dovetrax

# Parts named with 125 é, picked: NAME.VEK takes that name too.
many="$work/many"
mkdir "$many"
head -c 3000 /dev/urandom >"$many/data.bin"
(cd "$many" && "$dovetrax" split data.bin -k 2 2>/dev/null) || e2e_fail "the split on the command line failed"
for part in "$many"/data.!*; do mv "$part" "$many/$e125.${part##*.}"; done
mv "$many/data.bin" "$work/data.bin"
start_dovetrax "$many"
menu_before F3
tmux_send F3
wait_cells 9 22 ' RECOVER (ESC-Quit), ENTER-Directory '
wait_cells 11 7 'Enter filename: '
tmux_send Enter
wait_cells 1 33 ' Select a file '
tmux_send End
tmux_send Enter
wait_gone_cells 1 33 ' Select a file '
wait_cells 7 20 'Recover file DONE      ' 30
expect_nothing_outside
expect_cells 16 7 'vek: restored data.bin (3000 bytes)'
expect_cells 8 58 "${e125:0:18}"
tmux_send Space
wait_gone_cells 7 20 'Recover file DONE      '
wait_menu
expect_menu_as_before
quit_dovetrax
same_file "$work/data.bin" "$many/data.bin" "the file from the parts named with 125 é"

# ÇÇÇ.txt typed: found, split, and recovered under its own name.
cedilla="$work/cedilla"
back="$work/back"
mkdir "$cedilla" "$back"
seq 1 400 >"$cedilla/ÇÇÇ.txt"
start_dovetrax "$cedilla"
run_split 'ÇÇÇ.txt' 1
end_job 'Split file DONE        '
quit_dovetrax
check_parts "$cedilla" 'ÇÇÇ' 'ÇÇÇ.TXT' 1 "" "$cedilla/ÇÇÇ.txt"
cp "$cedilla"/ÇÇÇ.!* "$back/"
start_dovetrax "$back"
run_recover 'ÇÇÇ.txt'
end_job 'Recover file DONE      '
quit_dovetrax
same_file "$cedilla/ÇÇÇ.txt" "$back/ÇÇÇ.txt" "ÇÇÇ.txt"
echo "long_names_e2e: ok"
