# Drives a program in a detached tmux session, as a user at an 80x25
# terminal would, for end-to-end tests. Source it from a bash script:
#
#   source tests/e2e/tmux_driver.sh
#   tmux_start [-x COLUMNS] [-y ROWS] COMMAND [ARGUMENT...]
#       Starts COMMAND (no shell; prefix `env VAR=value` for its environment)
#       in a new session on a tmux server of its own (its own -L socket, so
#       tests may run side by side), 80x25 unless told otherwise, TERM=screen
#       (8 colours), locale C.UTF-8 whatever the caller's. The pane stays
#       after the command has ended, showing what it left on the screen. An
#       EXIT trap ends the server.
#   tmux_wait_text TEXT [SECONDS]
#       Polls the screen until TEXT appears (default deadline 10 s); fails
#       the test with the screen shown when it does not.
#   tmux_wait_gone TEXT [SECONDS]      the same, until TEXT has gone
#   tmux_poll SECONDS COMMAND [ARG...]
#       Runs COMMAND every 50 ms until it succeeds (status 0) or SECONDS
#       have passed (status 1); every wait of the tests goes through it.
#   tmux_type TEXT                     types TEXT literally
#   tmux_send KEY...                   tmux key names: Enter, Escape, F1, Up, C-c
#   tmux_send_hex BYTE...              raw bytes in hex, as a terminal sends them
#   tmux_screen                        prints the screen as plain text
#   tmux_capture                       prints the screen with its SGR colours
#       (and SO/SI around characters of the line-drawing set)
#   tmux_row ROW                       prints row ROW (1-based) as plain text
#   tmux_cell_text ROW COLUMN COUNT    prints COUNT characters from there
#   tmux_cell_style ROW COLUMN         prints the cell's look: words from
#       "bold underline reverse fg=N bg=N" (N the SGR colour code, 30..37 and
#       90..97 for fg, 40..47 and 100..107 for bg), or "default"
#   tmux_query FORMAT                  tmux display-message -p, e.g. '#{cursor_y}'
#   tmux_program_pid                   the pid of the started command
#   tmux_wait_exit [SECONDS]           waits for the command's end, prints its status
#   tmux_resize COLUMNS ROWS           resizes the window
#   tmux_fail MESSAGE                  prints MESSAGE and the screen, exits 1
#   tmux_kill                          ends the session and its server

TMUX_DRIVER_DIR=""
TMUX_DRIVER_SOCKET=""
TMUX_DRIVER_TARGET="main"

_tmux() { tmux -L "$TMUX_DRIVER_SOCKET" "$@"; }

tmux_kill() {
  if [ -n "$TMUX_DRIVER_SOCKET" ]; then _tmux kill-server >/dev/null 2>&1 || true; fi
  if [ -n "$TMUX_DRIVER_DIR" ]; then rm -rf "$TMUX_DRIVER_DIR"; fi
  TMUX_DRIVER_SOCKET=""
  TMUX_DRIVER_DIR=""
}

tmux_fail() {
  echo "FAIL: $*" >&2
  if [ -n "$TMUX_DRIVER_SOCKET" ]; then
    echo "--- screen ---" >&2
    _tmux capture-pane -p -t "$TMUX_DRIVER_TARGET" >&2 2>/dev/null || true
    echo "--------------" >&2
  fi
  exit 1
}

tmux_start() {
  local columns=80 rows=25
  while [ $# -gt 0 ]; do
    case "$1" in
      -x) columns=$2; shift 2 ;;
      -y) rows=$2; shift 2 ;;
      *) break ;;
    esac
  done
  tmux_kill
  TMUX_DRIVER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tmux-driver.XXXXXX")
  TMUX_DRIVER_SOCKET="driver-$$-${RANDOM}${RANDOM}"
  trap tmux_kill EXIT
  cat >"$TMUX_DRIVER_DIR/tmux.conf" <<'EOF'
set -g default-terminal screen
set -g status off
set -g history-limit 0
EOF
  # The wrapper records the command's pid and exit status in files and then
  # keeps the pane open without writing to it.
  cat >"$TMUX_DRIVER_DIR/run.sh" <<'EOF'
status=$1; pidfile=$2; shift 2
sh -c 'echo $$ >"$0.part" && mv "$0.part" "$0" && exec "$@"' "$pidfile" "$@"
echo $? >"$status.part" && mv "$status.part" "$status"
exec sleep 86400
EOF
  LC_ALL=C.UTF-8 _tmux -f "$TMUX_DRIVER_DIR/tmux.conf" new-session -d -s "$TMUX_DRIVER_TARGET" -x "$columns" -y "$rows" \
    /bin/sh "$TMUX_DRIVER_DIR/run.sh" "$TMUX_DRIVER_DIR/status" "$TMUX_DRIVER_DIR/pid" "$@" ||
    tmux_fail "tmux would not start"
}

tmux_screen() { _tmux capture-pane -p -t "$TMUX_DRIVER_TARGET"; }
tmux_capture() { _tmux capture-pane -p -e -t "$TMUX_DRIVER_TARGET"; }
tmux_query() { _tmux display-message -p -t "$TMUX_DRIVER_TARGET" "$1"; }
tmux_type() { _tmux send-keys -t "$TMUX_DRIVER_TARGET" -l "$1"; }
tmux_send() { _tmux send-keys -t "$TMUX_DRIVER_TARGET" "$@"; }
tmux_send_hex() { _tmux send-keys -t "$TMUX_DRIVER_TARGET" -H "$@"; }
tmux_resize() { _tmux resize-window -t "$TMUX_DRIVER_TARGET" -x "$1" -y "$2"; }

tmux_poll() {
  local seconds=$1 deadline
  shift
  deadline=$(($(date +%s%N) / 1000000 + seconds * 1000))
  while ! "$@"; do
    if [ $(($(date +%s%N) / 1000000)) -ge "$deadline" ]; then return 1; fi
    sleep 0.05
  done
}

_tmux_text_shown() { tmux_screen | grep -qF -- "$_tmux_wanted"; }
_tmux_text_gone() { ! _tmux_text_shown; }

tmux_wait_text() {
  _tmux_wanted=$1
  tmux_poll "${2:-10}" _tmux_text_shown || tmux_fail "\"$1\" did not appear"
}

tmux_wait_gone() {
  _tmux_wanted=$1
  tmux_poll "${2:-10}" _tmux_text_gone || tmux_fail "\"$1\" did not go"
}

_tmux_pid_known() { [ -s "$TMUX_DRIVER_DIR/pid" ]; }
_tmux_exited() { [ -s "$TMUX_DRIVER_DIR/status" ]; }

tmux_program_pid() {
  tmux_poll 10 _tmux_pid_known || tmux_fail "the command did not start"
  cat "$TMUX_DRIVER_DIR/pid"
}

tmux_wait_exit() {
  tmux_poll "${1:-10}" _tmux_exited || tmux_fail "the command did not end"
  cat "$TMUX_DRIVER_DIR/status"
}

tmux_row() { tmux_screen | sed -n "${1}p"; }

tmux_cell_text() {
  local line
  line=$(tmux_row "$1")
  (
    LC_ALL=C.UTF-8
    printf '%s\n' "${line:$(($2 - 1)):$3}"
  )
}

# Applies the parameters of one SGR sequence to the look in _tmux_look_*.
_tmux_apply_sgr() {
  local IFS=";" codes k=0 c
  read -r -a codes <<<"$1"
  [ ${#codes[@]} -eq 0 ] && codes=(0)
  while [ $k -lt ${#codes[@]} ]; do
    c=${codes[$k]}
    case "$c" in
      "" | 0) _tmux_look_bold="" _tmux_look_underline="" _tmux_look_reverse="" _tmux_look_fg="" _tmux_look_bg="" ;;
      1) _tmux_look_bold=1 ;;
      22) _tmux_look_bold="" ;;
      4) _tmux_look_underline=1 ;;
      24) _tmux_look_underline="" ;;
      7) _tmux_look_reverse=1 ;;
      27) _tmux_look_reverse="" ;;
      3[0-7] | 9[0-7]) _tmux_look_fg=$c ;;
      39) _tmux_look_fg="" ;;
      4[0-7] | 10[0-7]) _tmux_look_bg=$c ;;
      49) _tmux_look_bg="" ;;
      38 | 48)
        if [ "${codes[$((k + 1))]}" = 5 ]; then
          if [ "$c" = 38 ]; then _tmux_look_fg="38:5:${codes[$((k + 2))]}"; else _tmux_look_bg="48:5:${codes[$((k + 2))]}"; fi
          k=$((k + 2))
        fi
        ;;
    esac
    k=$((k + 1))
  done
}

# Follows the SGR sequences of the capture up to ROW, COLUMN and prints the
# look in force there. tmux writes each sequence relative to the cell before
# it, also across the end of a row, so every row above counts.
tmux_cell_style() {
  local capture
  capture=$(tmux_capture)
  (
    LC_ALL=C.UTF-8
    local want_row=$1 want_column=$2 row=0 column i line ch rest params out="" esc=$'\e'
    _tmux_look_bold="" _tmux_look_underline="" _tmux_look_reverse="" _tmux_look_fg="" _tmux_look_bg=""
    while IFS= read -r line && [ $row -lt "$want_row" ]; do
      row=$((row + 1))
      column=0 i=0
      while [ $i -lt ${#line} ]; do
        ch=${line:$i:1}
        if [ "$ch" = "$esc" ] && [ "${line:$((i + 1)):1}" = "[" ]; then
          rest=${line:$((i + 2))}
          params=${rest%%m*}
          _tmux_apply_sgr "$params"
          i=$((i + 3 + ${#params}))
          continue
        fi
        column=$((column + 1))
        [ $row -eq "$want_row" ] && [ $column -eq "$want_column" ] && break
        i=$((i + 1))
      done
    done <<<"$capture"
    [ -n "$_tmux_look_bold" ] && out="$out bold"
    [ -n "$_tmux_look_underline" ] && out="$out underline"
    [ -n "$_tmux_look_reverse" ] && out="$out reverse"
    [ -n "$_tmux_look_fg" ] && out="$out fg=$_tmux_look_fg"
    [ -n "$_tmux_look_bg" ] && out="$out bg=$_tmux_look_bg"
    echo "${out:- default}" | sed 's/^ //'
  )
}
