#!/usr/bin/env bash
# The command line when its surroundings fail it: all three standard
# streams closed, standard error a pipe that nobody reads, SIGTERM while
# vek converts, and two recovers at once in one folder. Each ends in order:
# no NAME.VEK on a standard stream's descriptor or left behind, no half
# part, no child left running, and neither of two jobs spoils the other.
set -euo pipefail
source "$(dirname "$0")/../support/script_frame.sh" interrupted

# Recovers the parts of DIR into a folder of its own and compares the file.
expect_recovers() {  # DIR FILE WHAT
  local dir=$1 file=$2 what=$3
  rm -rf "$work/check" && mkdir "$work/check"
  cp "$dir"/*.!* "$work/check/"
  (cd "$work/check" && "$bin/dovetrax" recover "${file%%.*}" 2>/dev/null) || fail "$what: the parts do not recover"
  cmp -s "$work/check/$file" "$dir/$file" || fail "$what: the file that came back differs"
}

# The processes whose current folder lies in `work` (vek left running).
processes_here() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/cwd" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}"
  done
  return 0
}

# --- All three standard streams closed ---------------------------------
mkdir closed
head -c 50000 /dev/urandom >closed/DATA.BIN
set +e
(cd closed && "$bin/dovetrax" split DATA.BIN -k 4 <&- >&- 2>&-)
rc=$?
set -e
[ "$rc" = 0 ] || fail "split with the streams closed: exit $rc"
[ -e closed/DATA.VEK ] && fail "split with the streams closed left DATA.VEK"
expect_recovers closed DATA.BIN "split with the streams closed"

# --- Standard error a pipe whose reader is gone -------------------------
mkdir pipe
head -c 50000 /dev/urandom >pipe/DATA.BIN
rc=$(cd pipe && python3 - "$bin/dovetrax" <<'PY'
import subprocess, sys
job = subprocess.Popen([sys.argv[1], "split", "DATA.BIN", "-k", "4"], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
job.stderr.close()
print(job.wait())
PY
)
[ "$rc" = 0 ] || fail "split with standard error closed at its reader: exit $rc"
[ -e pipe/DATA.VEK ] && fail "split with standard error closed at its reader left DATA.VEK"
expect_recovers pipe DATA.BIN "split with standard error closed at its reader"

# --- SIGTERM while vek converts -----------------------------------------
# The job's own NAME.VEK stands from before vek runs; once it is there, vek
# is at work on a file large enough to take a while.
mkdir term
head -c 200000000 /dev/zero | tr '\0' 'x' >term/BIG.BIN
(cd term && exec "$bin/dovetrax" split BIG.BIN -k 60 2>../term.err) &
job=$!
for _ in $(seq 500); do [ -e term/BIG.VEK ] && break; sleep 0.01; done
[ -e term/BIG.VEK ] || fail "the split did not start"
kill -TERM "$job"
set +e
wait "$job"
rc=$?
set -e
[ "$rc" = 143 ] || fail "split ended by SIGTERM: exit $rc, wanted 143: $(cat term.err)"
grep -qxF 'DOVETRAX: F(14) Fata error!   interrupted' term.err || fail "no F(14) line: $(cat term.err)"
sleep 0.5
[ -z "$(processes_here "$work/term")" ] || fail "a program is still running in the folder: $(processes_here "$work/term")"
leftovers=$(cd term && ls -A | grep -v '^BIG.BIN$' || true)
[ -z "$leftovers" ] || fail "SIGTERM left files: $leftovers"

# --- Two recovers at once in one folder ---------------------------------
# The first is held still while it has its NAME.VEK; the second ends at
# once with F(12) and writes nothing; the first then goes on to the end.
mkdir both
head -c 3000000 /dev/urandom >both/SET.BIN
(cd both && "$bin/dovetrax" split SET.BIN -k 60 2>/dev/null) || fail "split SET.BIN"
mkdir both/in
cp both/SET.!* both/in/
result=$(cd both/in && python3 - "$bin/dovetrax" <<'PY'
import os, signal, subprocess, sys, time
dovetrax = sys.argv[1]

def locked(name):
    """True when a flock stands on the file `name` (the kernel's list of
    locks, so that looking takes no lock of its own)."""
    try:
        inode = os.stat(name).st_ino
    except FileNotFoundError:
        return False
    with open("/proc/locks") as locks:
        for line in locks:
            fields = line.split()
            if "FLOCK" in fields and any(f.endswith(":" + str(inode)) for f in fields):
                return True
    return False

def stopped(pid):
    """True once every thread of the process `pid` stands stopped: SIGSTOP
    takes hold of a thread only when a write it is in has ended."""
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/stat") as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] not in ("T", "t"):
                    return False
        return True
    except FileNotFoundError:
        return False

for attempt in range(5):
    first = subprocess.Popen([dovetrax, "recover", "SET"], stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Held still only once it holds the lock on its NAME.VEK: the file
    # exists a moment before the lock stands on it.
    while first.poll() is None and not locked("SET.VEK"):
        pass
    if first.poll() is None:
        os.kill(first.pid, signal.SIGSTOP)
        while first.poll() is None and not stopped(first.pid):
            time.sleep(0.001)
    if first.poll() is not None or not locked("SET.VEK"):
        # It ended before it could be held: once more.
        if first.poll() is None:
            os.kill(first.pid, signal.SIGCONT)
        first.wait()
        for name in ("SET.BIN", "SET.VEK"):
            if os.path.exists(name):
                os.remove(name)
        continue
    # What the second could spoil: every name but those the first one's
    # converter, which runs on while its parent is held, may be making.
    def state():
        return {n: (st.st_ino, st.st_size, st.st_mtime_ns)
                for n in os.listdir(".") if n != "SET.BIN" and not n.startswith(".vek-")
                for st in [os.stat(n)]}
    before = state()
    second = subprocess.run([dovetrax, "recover", "SET"], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
    after = state()
    os.kill(first.pid, signal.SIGCONT)
    print(second.returncode, first.wait(), before == after)
    print(second.stderr.decode(errors="replace").strip())
    break
else:
    print("the first recover could not be held")
PY
)
first_line=${result%%$'\n'*}
[ "$first_line" = "1 0 True" ] || fail "two recovers at once: second exit, first exit, nothing written: $result"
grep -qxF 'DOVETRAX: F(12) Fata error!   in use: SET.VEK' <<<"$result" || fail "the second does not say F(12): $result"
cmp -s both/in/SET.BIN both/SET.BIN || fail "two recovers at once: SET.BIN differs"
[ -e both/in/SET.VEK ] && fail "two recovers at once: SET.VEK is left"

[ "$failures" = 0 ] || exit 1
echo "interrupted runs: all passed"
