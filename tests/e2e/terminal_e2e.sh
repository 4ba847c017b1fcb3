#!/usr/bin/env bash
# The terminal around dovetrax: shrunk below 80x25 during the menu it shows
# a notice asking for 80x25, in a larger one the screen stands centred, and
# at 80x25 again the desktop and the menu are back and answer keys. A
# SIGTERM sent from outside, while the converter runs (the child goes too)
# and while a job's closing wait runs, ends the program with the terminal
# as it was: the normal screen, the cursor shown, the terminal modes of
# before, and the shell after it running on.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
e2e_init

# Resizing during the menu.
start_dovetrax "$work"
tmux_resize 70 20
tmux_wait_text 'at least 80x25'
if tmux_screen | grep -q 'Main Menu'; then e2e_fail "the menu is still drawn at 70x20"; fi
tmux_resize 100 31
tmux_wait_text 'Main Menu'
menu_at=$(tmux_screen | grep -n -o '^.*Main Menu' | head -1)
menu_row=${menu_at%%:*}
menu_line=${menu_at#*:}
menu_column=$((${#menu_line} - 8))
dx=$((menu_column - 36)) dy=$((menu_row - 6))
((dx >= 0 && dx <= 20 && dy >= 0 && dy <= 6)) ||
  e2e_fail "at 100x31 \"Main Menu\" stands at column $menu_column, row $menu_row; wanted it centred"
expect_cells $((2 + dy)) $((28 + dx)) ' Press F10 for menu Help '
expect_cells $((8 + dy)) $((29 + dx)) '►F1  - Directory Drive'
tmux_resize 80 25
wait_menu
expect_cells 8 29 '►F1  - Directory Drive'
tmux_row 24 | grep -q 'Dovetrax 7\.00' || e2e_fail "no title line on row 24 after the resize"
tmux_send Down
wait_cells 9 29 '►F2  - Split     VEK   '
quit_dovetrax

# Starts dovetrax in DIR through a shell that records the program's pid and
# the terminal modes, and after the program's end prints its status and
# whether the modes are those of before. FOLDER, when given, holds the copy
# of dovetrax that runs (see dovetrax_copy).
start_wrapped() {  # DIR [FOLDER]
  local program=${2:+$2/dovetrax}
  cat >"$work/wrapper.sh" <<EOF
modes=\$(stty -g)
sh -c 'echo \$\$ >"$work/dovetrax.pid.part" && mv "$work/dovetrax.pid.part" "$work/dovetrax.pid" && exec "\$0"' "${program:-$dovetrax}"
status=\$?
if [ "\$(stty -g)" = "\$modes" ]; then same=same; else same=changed; fi
echo "after dovetrax: status \$status, terminal modes \$same"
EOF
  rm -f "$work/dovetrax.pid"
  start_dovetrax "$1" sh "$work/wrapper.sh"
  [ -s "$work/dovetrax.pid" ] || e2e_fail "the wrapper recorded no pid"
}

# Sends SIGTERM to dovetrax and checks the terminal it leaves.
terminate_and_check() {  # WHEN
  local pid alternate cursor
  pid=$(cat "$work/dovetrax.pid")
  kill -TERM "$pid"
  tmux_wait_text 'after dovetrax: status' 10
  tmux_wait_text 'terminal modes same' 1
  alternate=$(tmux_query '#{alternate_on}')
  [ "$alternate" = 0 ] || e2e_fail "SIGTERM $1: the pane is still on the alternate screen"
  cursor=$(tmux_query '#{cursor_flag}')
  [ "$cursor" = 1 ] || e2e_fail "SIGTERM $1: the cursor is hidden (cursor_flag $cursor)"
  if tmux_screen | grep -q -e 'PROCESS' -e 'Main Menu' -e '▒'; then
    e2e_fail "SIGTERM $1: the program's screen is left on the normal screen"
  fi
  if kill -0 "$pid" 2>/dev/null; then e2e_fail "SIGTERM $1: dovetrax (pid $pid) still runs"; fi
}


# During the closing wait of a split, the status window on the screen.
closing="$work/closing"
mkdir "$closing"
head -c 5000 /dev/urandom >"$closing/DATA.BIN"
start_wrapped "$closing"
run_split DATA.BIN 1
wait_cells 7 20 'Split file DONE        ' 30
terminate_and_check 'during the closing wait'
[ -f "$closing/DATA.!1" ] || e2e_fail "the split before the SIGTERM made no DATA.!1"

# While the converter runs: a stand-in converter beside a copy of the
# program (it is found before the real one) prints nothing and waits until
# it is ended.
# The status window belongs on the screen meanwhile; when it is missing,
# that is reported at the end, after the checks of the SIGTERM.
converting="$work/converting"
mkdir "$converting"
dovetrax_copy "$work/stand-in"
head -c 5000 /dev/urandom >"$converting/DATA.BIN"
cat >"$work/stand-in/vek" <<EOF
#!/bin/sh
echo \$\$ >"$work/converter.pid.part" && mv "$work/converter.pid.part" "$work/converter.pid"
exec sleep 30
EOF
chmod +x "$work/stand-in/vek"
# A converter left behind by a failed check does not outlive the test.
e2e_extra_cleanup() {
  if [ -s "$work/converter.pid" ]; then kill "$(cat "$work/converter.pid")" 2>/dev/null || true; fi
}
start_wrapped "$converting" "$work/stand-in"
run_split DATA.BIN 1
tmux_poll 10 test -s "$work/converter.pid" || e2e_fail "the stand-in converter did not start"
unshown=""
if ! tmux_poll 3 cells_show 7 20 'Convert at VEK file  '; then
  unshown="while the converter ran, row 7 from column 20 never showed \"Convert at VEK file  \"; the screen:
$(tmux_screen)"
fi
terminate_and_check 'while the converter runs'
converter=$(cat "$work/converter.pid")
gone() { ! kill -0 "$1" 2>/dev/null; }
tmux_poll 5 gone "$converter" || e2e_fail "the converter (pid $converter) outlived dovetrax"
if [ -n "$unshown" ]; then
  echo "FAIL: $unshown" >&2
  exit 1
fi
echo "terminal_e2e: ok"
