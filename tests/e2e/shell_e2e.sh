#!/usr/bin/env bash
# The shell in a real terminal: dovetrax starts in tmux at 80x25, shows its
# credits, the desktop and the main menu; F10 opens the help box and a key
# closes it; Esc moves to Quit and Enter ends the program with status 0,
# leaving the exit box on the terminal's screen. Every step waits for the
# screen to show what it expects, up to a deadline.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
e2e_init

# The program runs in an empty folder of its own.
cd "$work"
tmux_start "$dovetrax"

# The credits; once the prompt has grown to its full width a key ends them.
wait_cells 23 30 ' Press any key to start '
expect_cells 2 37 'Welcome!'
tmux_send Space

# The desktop with the main menu, Directory highlighted.
tmux_wait_text 'F1  - Directory Drive'
expect_cells 2 28 ' Press F10 for menu Help '
expect_cells 6 36 'Main Menu'
expect_cells 8 29 '►F1  - Directory Drive'
tmux_row 24 | grep -q 'Dovetrax 7\.00' || tmux_fail "no title line on row 24"

# F10: the help box of Directory; a key closes it and chooses nothing.
tmux_send F10
tmux_wait_text ' H E L P '
expect_cells 15 56 ' H E L P '
expect_cells 17 56 'Directory'
expect_cells 18 45 'Display current drive directory'
expect_cells 21 53 ' Press any key '
tmux_send Space
tmux_wait_gone ' H E L P '
expect_cells 8 29 '►F1  - Directory Drive'

# Esc only moves to Quit; Enter then quits.
tmux_send Escape
tmux_wait_text '►F4  - Quit'
tmux_send Enter
status=$(tmux_wait_exit 15)
[ "$status" = 0 ] || tmux_fail "exit status $status"

# The exit box stays on the terminal's normal screen.
tmux_wait_text 'Thanks for using Dovetrax 7.00!'
expect_cells 12 25 'Thanks for using Dovetrax 7.00!'
expect_cells 13 20 'Your files travel as plain text, and back.'
expect_cells 14 31 'Good bye, and enjoy!'
if tmux_screen | grep -q 'Main Menu'; then tmux_fail "the menu is still on the screen"; fi
# The cursor waits at column 1 of row 24 (tmux counts from 0).
cursor=$(tmux_query '#{cursor_x},#{cursor_y}')
[ "$cursor" = "0,23" ] || tmux_fail "cursor at $cursor (0-based), wanted 0,23"
echo "shell_e2e: ok"
