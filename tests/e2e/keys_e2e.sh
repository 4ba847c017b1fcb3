#!/usr/bin/env bash
# Keys off the main path and names drawn as they are: Alt+X and F12 at every
# prompt of the Split dialog beep or mean no and leave nothing behind, the
# K-bytes figure typed on the keypad; a file picked 117 characters deep and
# a café.txt, its name drawn right in the status window; a long name that
# leaves the desktop clean once the window has closed; TERM=dumb refused.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
source "$(cd "$(dirname "$0")" && pwd)/fixtures/picker.sh"
e2e_init

home="$work/home"
mkdir -p "$home"
head -c 2000 /dev/urandom >"$home/data.bin"

# --- A terminal that cannot place the cursor is refused.
tmux_start env TERM=dumb "$dovetrax"
status=$(tmux_wait_exit 15)
[ "$status" = 1 ] || e2e_fail "TERM=dumb: exit status $status, wanted 1"
tmux_wait_text 'dovetrax: cannot drive the terminal (TERM=dumb)'

start_dovetrax "$home"

# The terminal's bell as tmux records it for a window no client shows;
# moving to another window and back clears the mark.
bell_rang() { [ "$(tmux_query '#{window_bell_flag}')" = 1 ]; }
forget_bell() {
  tmux -L "$TMUX_DRIVER_SOCKET" new-window -d -t "$TMUX_DRIVER_TARGET:9" 'sleep 60' 2>/dev/null || true
  tmux -L "$TMUX_DRIVER_SOCKET" select-window -t "$TMUX_DRIVER_TARGET:9"
  tmux -L "$TMUX_DRIVER_SOCKET" select-window -t "$TMUX_DRIVER_TARGET:0"
  ! bell_rang || e2e_fail "the bell mark would not clear"
}
expect_bell() {  # WHAT
  tmux_poll 10 bell_rang || e2e_fail "no bell: $1"
  forget_bell
}
expect_no_bell() {  # WHAT
  ! bell_rang || e2e_fail "a bell: $1"
}

# Alt+X, F12 and a key no table knows (F13) at a line prompt: each beeps
# and adds nothing, so what is typed next stands right after the prompt
# (the caller waits for it there).
press_refused_keys() {  # PROMPT
  wait_cells 11 7 "$1"
  forget_bell
  tmux_send M-x
  expect_bell "Alt+X at \"$1\""
  tmux_send F12
  expect_bell "F12 at \"$1\""
  tmux_send_hex 1b 5b 32 35 7e
  expect_bell "F13 at \"$1\""
}

# A key at a yes/no question means no without a beep.
answer_no_with() {  # PROMPT KEY NEXT-PROMPT
  wait_cells 11 7 "$1"
  forget_bell
  tmux_send "$2"
  wait_cells 11 7 "$3"
  expect_no_bell "$2 at \"$1\""
}

# The K-bytes figure on the keypad, and keypad Enter.
type_kbytes_on_keypad() {  # KP-KEY...
  local prompt='Enter number of K-bytes for each part: '
  press_refused_keys "$prompt"
  tmux_send "$@"
}

# Each split starts without the parts of the one before.
fresh_split() {
  rm -f "$home"/DATA.!*
  open_split_dialog
}

# --- 1: Alt+X means no at the export question; K = 12 from the keypad.
fresh_split
press_refused_keys 'Enter filename: '
answer_line 'Enter filename: ' data.bin
answer_no_with 'Require Export Mensage format? [Y/N]: ' M-x 'Enter number of K-bytes for each part: '
expect_cells 11 46 '     '
type_kbytes_on_keypad KP1 KP2
wait_cells 11 46 '12'
tmux_send KPEnter
end_job 'Split file DONE        '
check_parts "$home" DATA DATA.BIN 12 "" "$home/data.bin"
# The desktop with the menu on Split, as every later job leaves it.
desktop_rows=$(tmux_screen | sed -n '5,21p')

# --- 2: F12 means no at the export question; K = 3.
fresh_split
answer_line 'Enter filename: ' data.bin
answer_no_with 'Require Export Mensage format? [Y/N]: ' F12 'Enter number of K-bytes for each part: '
type_kbytes_on_keypad KP3
wait_cells 11 46 '3'
tmux_send KPEnter
end_job 'Split file DONE        '
check_parts "$home" DATA DATA.BIN 3 "" "$home/data.bin"

# --- 3: yes to the export, Alt+X is no to block mode, F12 and Alt+X at the
# addressee; K = 5 from the keypad.
fresh_split
answer_line 'Enter filename: ' data.bin
answer_key 'Require Export Mensage format? [Y/N]: ' Y
answer_no_with 'Use block mode for export? [Y/N]: ' M-x 'Send Message to Whom?: '
press_refused_keys 'Send Message to Whom?: '
answer_line 'Send Message to Whom?: ' joe
type_kbytes_on_keypad KP5
wait_cells 11 46 '5'
tmux_send KPEnter
end_job 'Split file DONE        '
check_parts "$home" DATA DATA.BIN 5 JOE "$home/data.bin"
[ ! -e "$home/DATA.BLK" ] || e2e_fail "Alt+X at the block question counted as yes"

# --- 4: F12 is no to block mode too.
fresh_split
answer_line 'Enter filename: ' data.bin
answer_key 'Require Export Mensage format? [Y/N]: ' Y
answer_no_with 'Use block mode for export? [Y/N]: ' F12 'Send Message to Whom?: '
answer_line 'Send Message to Whom?: ' ann
answer_line 'Enter number of K-bytes for each part: ' 4
end_job 'Split file DONE        '
check_parts "$home" DATA DATA.BIN 4 ANN "$home/data.bin"
[ ! -e "$home/DATA.BLK" ] || e2e_fail "F12 at the block question counted as yes"

# --- A file 117 characters deep, picked.
deep="$(printf 'a%.0s' $(seq 50))/$(printf 'b%.0s' $(seq 50))/$(printf 'c%.0s' $(seq 15))"
[ "${#deep}" = 117 ] || e2e_fail "the folders are ${#deep} characters"
mkdir -p "$home/$deep"
cp "$home/data.bin" "$home/$deep/deep.bin"
open_split_dialog
tmux_send Enter
wait_cells 1 33 ' Select a file '
for folder in "${deep%%/*}" "$(basename "$(dirname "$deep")")" "$(basename "$deep")"; do
  tmux_wait_text "[$folder]"
  move_bar_to "[$folder]"
  tmux_send Enter
  wait_cells 4 4 '[..]'
done
tmux_wait_text 'deep.bin'
move_bar_to 'deep.bin'
tmux_send Enter
wait_gone_cells 1 33 ' Select a file '
wait_cells 11 7 'Require Export Mensage format? [Y/N]: ' 5
answer_split_questions 6
wait_cells 7 20 'Split file DONE        ' 30
expect_cells 7 58 'deep.bin'
end_job 'Split file DONE        '
check_parts "$home" deep deep.bin 6 "" "$home/$deep/deep.bin"

# --- café.txt, picked, drawn as it is named.
printf 'un caf\xc3\xa9 noir\n' >"$home/café.txt"
open_split_dialog
tmux_send Enter
wait_cells 1 33 ' Select a file '
tmux_wait_text 'café.txt'
move_bar_to 'café.txt'
tmux_send Enter
wait_gone_cells 1 33 ' Select a file '
answer_split_questions 1
wait_cells 7 20 'Split file DONE        ' 30
expect_cells 7 58 'café.txt'
expect_cells 8 58 'café.!1  '
end_job 'Split file DONE        '
[ -f "$home/café.!1" ] || e2e_fail "no café.!1: $(ls "$home")"

# --- A 44-character name: cut at the window's frame, nothing left after.
long="$(printf 'L%.0s' $(seq 40)).BIN"
cp "$home/data.bin" "$home/$long"
run_split "$long" 9
wait_cells 7 20 'Split file DONE        ' 30
expect_cells 7 58 "${long:0:18}"
expect_cells 7 76 '▒▒▒▒▒'
expect_cells 8 1 '▒▒▒▒'
end_job 'Split file DONE        '
[ "$(tmux_screen | sed -n '5,21p')" = "$desktop_rows" ] || {
  diff <(echo "$desktop_rows") <(tmux_screen | sed -n '5,21p') >&2 || true
  e2e_fail "the desktop is not as it was after the long name's window closed"
}

quit_dovetrax

# --- A bell that the converter prints sounds the terminal's bell.
dovetrax_copy "$work/fake"
cat >"$work/fake/vek" <<FAKE
#!/bin/sh
printf 'converting\\007\\n'
exec "$bin_dir/vek" "\$@"
FAKE
chmod +x "$work/fake/vek"
start_dovetrax "$home" "$work/fake/dovetrax"
forget_bell
rm -f "$home"/DATA.!*
run_split data.bin 30
wait_cells 7 20 'Split file DONE        ' 30
expect_bell "the converter's bell"
tmux_wait_text 'converting'
end_job 'Split file DONE        '
quit_dovetrax

# --- In the C locale a key without a glyph still beeps and adds nothing.
start_dovetrax "$home" env LC_ALL=C LANG=C "$dovetrax"
open_split_dialog
forget_bell
tmux_type '€'
expect_bell "€ in the C locale"
answer_line 'Enter filename: ' x
tmux_wait_text "DOVETRAX: (E02) can't find: X"
wait_menu
tmux_send Escape  # the highlight to Quit, its triangle a stand-in in this locale
tmux_poll 10 cells_gone 11 29 ' ' || e2e_fail "Esc did not move the highlight to Quit"
tmux_send Enter
status=$(tmux_wait_exit 15)
[ "$status" = 0 ] || e2e_fail "dovetrax in the C locale ended with status $status"
echo "keys_e2e: ok"
