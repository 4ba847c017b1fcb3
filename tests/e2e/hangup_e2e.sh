#!/usr/bin/env bash
# The full-screen program whose terminal goes away while its hangup signal
# is blocked (so that only the input tells): its reads of the keyboard see
# the end of the input, and it ends within seconds instead of reading
# nothing over and over.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
e2e_init

helper="$DOVETRAX_BIN/hangup_blocked"
[ -x "$helper" ] || e2e_fail "no $helper"
tmux_start "$helper" "$DOVETRAX_BIN/dovetrax"
tmux_wait_text 'Welcome'
pid=$(tmux_program_pid)
# The start time tells the program from a later process that gets its pid.
started=$(awk '{print $22}' "/proc/$pid/stat")
tmux_kill

# Gone, a zombie waiting for its parent to reap it, or its pid taken by
# another process: either way it has stopped running.
stopped() {
  local stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
  [ "$(echo "$stat" | awk '{print $3}')" = Z ] || [ "$(echo "$stat" | awk '{print $22}')" != "$started" ]
}
ended=0
for _ in $(seq 50); do
  if stopped; then
    ended=1
    break
  fi
  sleep 0.1
done
if [ "$ended" = 0 ]; then
  kill -KILL "$pid" 2>/dev/null || true
  echo "FAIL: dovetrax still runs 5 s after its terminal went away" >&2
  exit 1
fi
echo "hangup with the signal blocked: the program ended"
