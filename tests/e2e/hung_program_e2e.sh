#!/usr/bin/env bash
# An outside program that ignores interrupts (trap "" INT TERM) hangs a
# split until it is stopped: the first Ctrl-C reaches it as an interrupt and
# is ignored, the second ends it a second later (SIGTERM, then SIGKILL),
# the job fails in order with "stopped: VEK.COM" on the screen, the source
# is untouched, and at the end the terminal is as it was.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/fixtures/session.sh"
e2e_init

folder="$work/hung"
mkdir "$folder"
dovetrax_copy "$work/stand-in"
head -c 5000 /dev/urandom >"$folder/DATA.BIN"
cp "$folder/DATA.BIN" "$work/DATA.BIN.before"
# Beside the program, so found first; it and the sleep it waits in ignore
# INT and TERM.
cat >"$work/stand-in/vek" <<EOF
#!/bin/sh
trap "" INT TERM
echo \$\$ >"$work/converter.pid.part" && mv "$work/converter.pid.part" "$work/converter.pid"
while :; do sleep 1; done
EOF
chmod +x "$work/stand-in/vek"
e2e_extra_cleanup() {
  if [ -s "$work/converter.pid" ]; then kill -KILL "$(cat "$work/converter.pid")" 2>/dev/null || true; fi
}

# dovetrax through a shell that afterwards tells its status and whether the
# terminal modes are those of before.
cat >"$work/wrapper.sh" <<EOF
modes=\$(stty -g)
"$work/stand-in/dovetrax"
status=\$?
if [ "\$(stty -g)" = "\$modes" ]; then same=same; else same=changed; fi
echo "after dovetrax: status \$status, terminal modes \$same"
EOF
start_dovetrax "$folder" sh "$work/wrapper.sh"
run_split DATA.BIN 1
deadline=$((SECONDS + 10))
until [ -s "$work/converter.pid" ]; do
  ((SECONDS < deadline)) || e2e_fail "the stand-in converter did not start"
  sleep 0.05
done
converter=$(cat "$work/converter.pid")

tmux_send C-c
sleep 1.5
kill -0 "$converter" 2>/dev/null || e2e_fail "one Ctrl-C ended a converter that ignores interrupts"
expect_cells 7 20 'Convert at VEK file  '
tmux_send C-c
wait_cells 18 21 'DOVETRAX: F(06) Fata error!   stopped: VEK.COM' 10
expect_cells 7 20 'PRESS ANY KEY ...     '
deadline=$((SECONDS + 5))
while kill -0 "$converter" 2>/dev/null; do
  ((SECONDS < deadline)) || e2e_fail "the converter (pid $converter) still runs after the job failed"
  sleep 0.05
done
end_failed_job
cmp -s "$work/DATA.BIN.before" "$folder/DATA.BIN" || e2e_fail "the source changed"
[ ! -e "$folder/DATA.!1" ] || e2e_fail "parts were cut although the converter was stopped"

tmux_send Escape
tmux_wait_text '►F4  - Quit'
tmux_send Enter
tmux_wait_text 'after dovetrax: status' 10
tmux_screen | grep -q 'after dovetrax: status 0, terminal modes same' ||
  e2e_fail "the terminal is not as it was after dovetrax"
[ "$(tmux_query '#{alternate_on}')" = 0 ] || e2e_fail "the pane is still on the alternate screen"
[ "$(tmux_query '#{cursor_flag}')" = 1 ] || e2e_fail "the cursor is hidden"
echo "hung_program_e2e: ok"
