#!/usr/bin/env bash
# The terminal backend in a real terminal: the screen demo in tmux. Glyphs
# and colours as the terminal shows them, keys and clicks as the program
# reads them, the notice of a small terminal, centring in a large one, and
# the terminal given back after q and after SIGTERM, with a child program
# on a pseudo-terminal ended too.
# Usage: terminal_in_tmux_test.sh PATH-TO-SCREEN-DEMO
set -euo pipefail
export LC_ALL=C.UTF-8
demo=$1
source "$(dirname "$0")/../e2e/tmux_driver.sh"

expect_eq() {  # WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || tmux_fail "$1: expected '$2', got '$3'"
}
expect_cell() {  # ROW COLUMN TEXT STYLE
  expect_eq "text at row $1, column $2" "$3" "$(tmux_cell_text "$1" "$2" "${#3}")"
  expect_eq "look at row $1, column $2" "$4" "$(tmux_cell_style "$1" "$2")"
}
# The terminal as the program found it: normal screen, cursor shown, no
# keypad or mouse modes left on.
expect_terminal_given_back() {
  expect_eq "normal screen" 0 "$(tmux_query '#{alternate_on}')"
  expect_eq "cursor shown" 1 "$(tmux_query '#{cursor_flag}')"
  expect_eq "keypad modes" 00 "$(tmux_query '#{keypad_cursor_flag}#{keypad_flag}')"
  expect_eq "mouse reporting" 0 "$(tmux_query '#{mouse_any_flag}')"
}

echo "8 colours (TERM=screen)"
tmux_start "$demo"
tmux_wait_text "DEMO READY"
expect_eq "alternate screen, keypad and mouse while running" "1 1 1" \
  "$(tmux_query '#{alternate_on} #{keypad_cursor_flag} #{mouse_any_flag}')"
expect_cell 3 1 "▒▒▒▒▒▒▒▒▒▒" "bold fg=33 bg=44"
expect_cell 4 1 "──────────" "bold fg=37 bg=41"
expect_cell 5 1 "► arrow" "fg=30 bg=47"
expect_cell 6 1 "█████" "fg=32 bg=40"
expect_cell 7 1 "cyan é" "fg=36 bg=40"
expect_cell 8 1 "blue" "fg=34 bg=40"
expect_cell 9 1 "bright" "bold fg=37 bg=40"
expect_cell 25 71 "LAST CELL!" "fg=37 bg=44"
expect_cell 11 1 "colour" "fg=37 bg=40"
expect_eq "cursor" "0,11 1" "$(tmux_query '#{cursor_x},#{cursor_y} #{cursor_flag}')"

tmux_send F1;                                tmux_wait_text "#1 key 187"
tmux_send Up;                                tmux_wait_text "#2 key 200"
tmux_send Escape;                            tmux_wait_text "#3 key 27"
tmux_send BSpace;                            tmux_wait_text "#4 key 8"
tmux_send Enter;                             tmux_wait_text "#5 key 13"
tmux_type "é";                               tmux_wait_text "#6 key 130"
tmux_send_hex 1b 5b 31 3b 35 44;             tmux_wait_text "#7 key 243"  # Ctrl+Left, 128 + 115
tmux_send_hex 1b 5b 4d 20 25 23;             tmux_wait_text "#8 click 5,3"  # button 1 at column 5, row 3
tmux_send F10;                               tmux_wait_text "#9 key 196"
tmux_type "q"
expect_eq "exit status after q" 0 "$(tmux_wait_exit)"
expect_terminal_given_back
expect_eq "cursor after exit" "0,23" "$(tmux_query '#{cursor_x},#{cursor_y}')"
expect_cell 1 1 "DEMO READY" "default"
expect_cell 3 1 "▒▒▒▒▒▒▒▒▒▒" "bold fg=33 bg=44"
expect_cell 5 1 "► arrow" "fg=30 bg=47"
expect_cell 25 71 "LAST CELL!" "fg=37 bg=44"

if infocmp screen-256color >/dev/null 2>&1; then
  echo "16 colours and more (TERM=screen-256color)"
  tmux_start env TERM=screen-256color "$demo"
  tmux_wait_text "DEMO READY"
  expect_cell 3 1 "▒" "fg=93 bg=44"
  expect_cell 9 1 "bright" "fg=97 bg=40"
  expect_cell 8 1 "blue" "fg=34 bg=40"
  tmux_type "q"
  expect_eq "exit status" 0 "$(tmux_wait_exit)"
fi

echo "monochrome (NO_COLOR)"
tmux_start env NO_COLOR=1 "$demo"
tmux_wait_text "monochrome"
expect_cell 5 1 "► arrow" "reverse"
expect_cell 9 1 "bright" "bold"
expect_cell 8 1 "blue" "underline"
expect_cell 3 1 "▒" "bold"
expect_cell 6 1 "█" "default"
tmux_type "q"
expect_eq "exit status" 0 "$(tmux_wait_exit)"
expect_cell 5 1 "► arrow" "reverse"

echo "a locale that is not UTF-8 (LC_ALL=C)"
tmux_start env LC_ALL=C "$demo"
tmux_wait_text "DEMO READY"
# tmux shows a character of the line-drawing set as its letter, after SO.
expect_eq "line-drawing letters" "aaaaaaaaaa qqqqqqqqqq" "$(tmux_cell_text 3 1 10) $(tmux_cell_text 4 1 10)"
tmux_capture | sed -n 4p | grep -q $'\x0eqqqqqqqqqq' || tmux_fail "row 4 is not in the line-drawing set"
expect_cell 7 1 "cyan e" "fg=36 bg=40"
tmux_type "q"
expect_eq "exit status" 0 "$(tmux_wait_exit)"
expect_cell 3 1 "##########" "bold fg=33 bg=44"
expect_cell 5 1 "> arrow" "fg=30 bg=47"

echo "a small terminal, then a large one"
tmux_start -x 70 -y 20 "$demo"
tmux_wait_text "Please make the terminal at least 80x25 (now 70x20)"
tmux_resize 100 30
tmux_wait_text "DEMO READY"
expect_cell 3 11 "DEMO READY" "fg=37 bg=40"
expect_cell 5 11 "▒▒▒" "bold fg=33 bg=44"
tmux_send_hex 1b 5b 4d 20 2f 25;  tmux_wait_text "#1 click 5,3"  # terminal cell 15,5
tmux_send_hex 1b 5b 4d 20 21 21   # terminal cell 1,1: outside the screen, dropped
tmux_type "a";                    tmux_wait_text "#2 key 97"
tmux_resize 70 20
tmux_wait_text "Please make the terminal at least 80x25"
tmux_type "q"
expect_eq "exit status" 0 "$(tmux_wait_exit)"
expect_terminal_given_back

echo "a child program on a pseudo-terminal"
tmux_start "$demo"
tmux_wait_text "DEMO READY"
child_on_screen() { tmux_screen | sed -n 's/^child \([0-9]*\) running.*/\1/p'; }
tmux_type "r"
tmux_wait_text "running"
first_child=$(child_on_screen)
tmux_type "hi"
tmux_send Enter
tmux_wait_text "got:hi"
tmux_wait_text "#1 key 114 ran 0"

echo "SIGTERM from outside while a child runs"
tmux_type "r"
tmux_wait_gone "child $first_child running"  # the second child writes over the first one's line
tmux_wait_text "running"
child=$(child_on_screen)
[ -n "$child" ] && kill -0 "$child" || tmux_fail "no running child"
kill -TERM "$(tmux_program_pid)"
expect_eq "exit status after SIGTERM" 143 "$(tmux_wait_exit)"
expect_terminal_given_back
! kill -0 "$child" 2>/dev/null || tmux_fail "the child $child outlived the program"

echo "an uncaught exception, then an abort"
for crash_key in x z; do
  tmux_start "$demo"
  tmux_wait_text "DEMO READY"
  tmux_type "$crash_key"
  expect_eq "exit status after '$crash_key'" 134 "$(tmux_wait_exit)"
  expect_terminal_given_back
done

tmux_kill
echo "terminal in tmux: all checks passed"
