#!/usr/bin/env bash
# The file to split chosen in the directory picker: Enter on an empty reply
# at "Enter filename: " opens it; the arrows move the bar into a folder and
# onto a file there, Enter chooses it and the split runs on that file, in
# the spelling the picker gives (small letters are kept), with its parts in
# the current folder. F1 in the menu opens the same picker, and Esc leaves
# it with the menu intact.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
source "$(cd "$(dirname "$0")" && pwd)/fixtures/picker.sh"
e2e_init

home="$work/home"
mkdir -p "$home/inbox"
echo first >"$home/AAA.TXT"
echo last >"$home/ZZZ.TXT"
echo other >"$home/inbox/other.txt"
head -c 3000 /dev/urandom >"$home/inbox/picked.bin"

start_dovetrax "$home"

# Directory in the menu: the picker, and Esc back to the menu.
tmux_send F1
wait_cells 1 33 ' Select a file '
tmux_wait_text 'ZZZ.TXT'
tmux_send Escape
wait_gone_cells 1 33 ' Select a file '
wait_menu
expect_cells 8 29 '►F1  - Directory Drive'

# Split with the file picked in the folder inbox.
open_split_dialog
tmux_send Enter
wait_cells 1 33 ' Select a file '
tmux_wait_text '[inbox]'
move_bar_to '[inbox]'
tmux_send Enter
tmux_wait_text 'picked.bin'
move_bar_to 'picked.bin'
tmux_send Enter
wait_gone_cells 1 33 ' Select a file '
answer_split_questions 1
wait_cells 7 20 'Split file DONE        ' 30
expect_cells 7 58 'picked.bin'
end_job 'Split file DONE        '
check_parts "$home" picked picked.bin 1 "" "$home/inbox/picked.bin"
[ "$PARTS" -ge 2 ] || e2e_fail "3000 bytes at K = 1 gave $PARTS part"
stray=$(find "$home/inbox" -mindepth 1 -maxdepth 1 ! -name other.txt ! -name picked.bin -printf '%f\n')
[ -z "$stray" ] || e2e_fail "the split wrote into the picked file's folder: $stray"
quit_dovetrax
echo "picker_e2e: ok"
