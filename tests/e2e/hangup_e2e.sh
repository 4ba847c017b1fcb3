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
tmux_kill

# Gone, or a zombie waiting for its parent to reap it: either way it has
# stopped running.
stopped() { [ ! -e "/proc/$pid/stat" ] || [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = Z ]; }
for _ in $(seq 50); do
  stopped && break
  sleep 0.1
done
if ! stopped; then
  kill -KILL "$pid" 2>/dev/null || true
  echo "FAIL: dovetrax still runs 5 s after its terminal went away" >&2
  exit 1
fi
echo "hangup with the signal blocked: the program ended"
