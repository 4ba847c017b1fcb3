#!/usr/bin/env python3
"""Benchmarks of dovetrax's jobs, its scan and vek beside the standard tools.

Every comparison runs its commands in turn (A B A B ...) on the same files
in the same run, after one warm-up each. Before every run, outside its
timing, the outputs of the run before are removed, the file systems are
synced and the machine is left alone for a moment. Every command, the
jobs and the references alike, is a whole process timed from its start to
its exit: the command line as `dovetrax split` and `dovetrax recover` of
the folder given, the full-screen program from the Enter that starts its
job to the program's exit (less the 100 ms pause of the closing wait,
which comes before it looks at the keyboard). Each figure is printed as its median with its
spread ((max - min) / median) and its CPU time (user + system, children
included); a ratio is the median of the ratios taken pair by pair, with
their range.

What is measured:
  - vek encoding and decoding against base64 and base64 -d;
  - the scan and the line copy on the text vek makes (CR LF lines) against
    cat of the same file, 20 runs;
  - the split and recover jobs, K = 60 beside K = 255, against
    `base64 -w 76 | split` and `cat PARTS | base64 -d`, on the disk and on
    a tmpfs (mounted by this script when it runs as root, otherwise
    reported as skipped), each beside the floor of its way (for the split,
    a cut that follows vek's text as it is written), and the split also
    beside the floor of the way it went before (vek, then the copy);
  - the same split in the full-screen program on a pseudo-terminal;
  - a split with standard error on a pseudo-terminal against the same
    split with standard error to a file;
  - one set of 64 MiB recovered from the files as the shell lists them
    (`recover data.!*`), shuffled into one file, and as a shuffled mailbox,
    each against `recover data` of the same parts, K = 60 beside K = 255;
  - the split's way of moving body lines (read, buffer, write) against
    copy_file_range of the same ranges (bench/copy_range.c);
  - a split into 2 KB parts (K = 2) of 32 MiB on the tmpfs against
    `base64 -w 76 | split -l 28`, and its cost per part against a floor
    program that creates, writes and closes as many files of the same size;
    beside them the floor of the split's way there: vek, then four threads
    creating as many files side by side;
  - the time from the Enter that starts a split to the first frame of its
    status window in the real program on a pseudo-terminal of 80x25;
  - a split of 64 MiB with 3 parity parts per group against the same split
    without parity, a recover that rebuilds 3 lost parts of that set
    against one with nothing lost; the largest resident set of a split with
    64 parity per group and of a recover that rebuilds 3 lost parts, at the
    memory sizes;
  - 1,000 one-part sets in one mailbox recovered in one run against 1,000
    runs of vek decoding a text of the same size, the work that stays once
    each set is gathered once;
  - the largest resident set of every job and every way parts come, from
    16 MiB to 1 GiB, told by the job itself at its exit (bench/peak_memory.c).

At the end every figure that has a goal stands in one table with its goal.

    bench/run.sh [--runs N] [--scan-runs 20] [--scan-mib 256] [--sizes 16,256]
                 [--memory-sizes 16,256,1024] [--disk FOLDER]
                 [--only scan,jobs,fullscreen,stderr,order,copyrange,parts,frame,parity,sets,memory]
"""
import argparse
import fcntl
import os
import pty
import random
import select
import shlex
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

MIB = 1024 * 1024
PAUSE_S = 0.2
LINES_PER_KILOBYTE = 14
KS = (60, 255)
# The full-screen program's closing wait pauses this long before it first
# looks at the keyboard, however soon the key comes: no part of the job.
CLOSING_PAUSE_S = 0.1
ALL = "scan,jobs,fullscreen,stderr,order,copyrange,parts,frame,parity,sets,memory"


class Sample:
    def __init__(self, wall, cpu):
        self.wall = wall  # seconds from the start to the exit
        self.cpu = cpu    # user + system seconds, children included


# Every figure that has a goal, for the table at the end:
# (figure, measured text, goal text, met).
GOALS = []


def settle():
    os.sync()
    time.sleep(PAUSE_S)


def drain(fd):
    """Reads a pseudo-terminal's master side until the other side is shut."""
    def go():
        while True:
            try:
                if not os.read(fd, 65536):
                    break
            except OSError:
                break
    thread = threading.Thread(target=go, daemon=True)
    thread.start()
    return thread


def set_size(fd, rows=25, columns=80):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def run_once(cmd, cwd, prepare=None, env=None, stderr_terminal=False):
    """Runs `sh -c cmd` in cwd, after `prepare` and a sync and pause; with
    `stderr_terminal` its standard error is a pseudo-terminal of 80x25."""
    if prepare:
        prepare()
    settle()
    master = slave = None
    reader = None
    with tempfile.TemporaryFile() as err:
        if stderr_terminal:
            master, slave = os.openpty()
            set_size(slave)
            reader = drain(master)
        start = time.perf_counter()
        proc = subprocess.Popen(["sh", "-c", cmd], cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=slave if stderr_terminal else err, env=env)
        if slave is not None:
            os.close(slave)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        if reader:
            reader.join(5)
            os.close(master)
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            err.seek(0)
            sys.exit(f"failed ({code}): {cmd}\n{err.read().decode(errors='replace')[-2000:]}")
    return Sample(wall, usage.ru_utime + usage.ru_stime)


def alternate(entries, cwd, runs):
    """entries: (command, prepare) or (command, prepare, options) tuples, run
    in turn after one warm-up each; options go to run_once."""
    def one(entry):
        cmd, prepare, *rest = entry
        options = rest[0] if rest else {}
        if callable(cmd):
            return cmd(prepare)
        return run_once(cmd, options.get("cwd", cwd), prepare, **{k: v for k, v in options.items() if k != "cwd"})
    for entry in entries:
        one(entry)
    samples = [[] for _ in entries]
    for _ in range(runs):
        for i, entry in enumerate(entries):
            samples[i].append(one(entry))
    return samples


def spread(values):
    m = statistics.median(values)
    return (max(values) - min(values)) / m * 100 if m > 0 else 0.0


def figure(values, unit_scale=1e3, unit="ms"):
    return f"{statistics.median(values) * unit_scale:8.1f} {unit} ±{spread(values):4.1f}%"


def describe(samples):
    return f"{figure([s.wall for s in samples])} cpu {statistics.median([s.cpu for s in samples]) * 1e3:7.1f} ms"


def ratio_text(r):
    return f"{statistics.median(r):5.2f}x ({min(r):.2f}-{max(r):.2f})"


def print_pair(label, a, b, goal=None, table=None):
    """A against B; with a goal, the verdict, and the figure goes into the
    table at the end under `table` (or `label`)."""
    r = [x.wall / y.wall for x, y in zip(a, b)]
    text = f"  {label:<44} A {describe(a)} | B {describe(b)} | A/B {ratio_text(r)}"
    if goal is not None:
        met = statistics.median(r) <= goal
        text += f"  goal <= {goal:.2f}x: {'met' if met else 'NOT met'}"
        GOALS.append((table or label, ratio_text(r), f"<= {goal:.2f}x", met))
    print(text, flush=True)
    return statistics.median(r)


def clear_dir(path, keep=()):
    def go():
        for name in os.listdir(path):
            if name in keep:
                continue
            full = os.path.join(path, name)
            shutil.rmtree(full) if os.path.isdir(full) else os.remove(full)
    return go


def remove(*paths):
    def go():
        for p in paths:
            if os.path.exists(p):
                os.remove(p)
    return go


def remove_texts(folder, *paths):
    """The given files and every NAME.VEK a recover left in the folder."""
    def go():
        remove(*paths)()
        for name in os.listdir(folder):
            if name.endswith(".VEK"):
                os.remove(os.path.join(folder, name))
    return go


def random_file(path, size):
    with open(path, "wb") as f:
        left = size
        while left > 0:
            chunk = min(left, 16 * MIB)
            f.write(os.urandom(chunk))
            left -= chunk


def same_file(a, b):
    return subprocess.run(["cmp", "-s", a, b]).returncode == 0


def check_same(source, restored, what):
    if not same_file(source, restored):
        sys.exit(f"{what}: the recovered file differs from the source")


def q(path):
    return shlex.quote(path)


def on_tmpfs(path):
    out = subprocess.run(["stat", "-f", "-c", "%T", path], capture_output=True, text=True).stdout.strip()
    return out == "tmpfs"


class Places:
    """The disk folder, and a tmpfs mounted for the run when that can be."""

    def __init__(self, disk_root, tmpfs_mib):
        self.disk = tempfile.mkdtemp(prefix="dovetrax-bench-", dir=disk_root)
        self.tmpfs = None
        self.tmpfs_note = ""
        self._mounted = None
        if on_tmpfs(self.disk):
            self.tmpfs_note = f"{disk_root} is a tmpfs itself: give --disk a folder on a disk"
        if os.geteuid() != 0:
            self.tmpfs_note = "skipped: mounting a tmpfs needs root"
            return
        point = tempfile.mkdtemp(prefix="dovetrax-bench-tmpfs-")
        result = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={tmpfs_mib}m", "tmpfs", point],
                                capture_output=True, text=True)
        if result.returncode != 0:
            os.rmdir(point)
            self.tmpfs_note = f"skipped: mount -t tmpfs failed: {result.stderr.strip()}"
            return
        self._mounted = point
        self.tmpfs = point

    def close(self):
        shutil.rmtree(self.disk, ignore_errors=True)
        if self._mounted:
            subprocess.run(["umount", self._mounted])
            os.rmdir(self._mounted)


def folders(top, *names):
    paths = [os.path.join(top, name) for name in names]
    for path in paths:
        os.makedirs(path, exist_ok=True)
    return paths


def reference_split(source, ref_dir, k):
    return f"base64 -w 76 {q(source)} | split -l {LINES_PER_KILOBYTE * k} - {q(ref_dir)}/part."


# --- vek, the scan and the line copy ----------------------------------------

def bench_vek(tools, work, runs):
    """vek both ways against base64, every output removed before its run."""
    source = os.path.join(work, "DATA.BIN")
    back = os.path.join(work, "back")
    os.makedirs(back)
    vek = q(tools["vek"])
    encode, ref = alternate([
        (f"exec {vek} DATA.BIN >/dev/null", remove(os.path.join(work, "DATA.VEK"))),
        (f"exec base64 DATA.BIN > data.b64", remove(os.path.join(work, "data.b64"))),
    ], work, runs)
    print_pair("vek encode vs base64", encode, ref)
    decode, ref = alternate([
        (f"cd back && exec {vek} ../DATA.VEK >/dev/null", remove(os.path.join(back, "DATA.BIN"))),
        (f"exec base64 -d data.b64 > back/data.out", remove(os.path.join(back, "data.out"))),
    ], work, runs)
    check_same(source, os.path.join(back, "DATA.BIN"), "vek's round trip")
    print_pair("vek decode vs base64 -d", decode, ref)
    shutil.rmtree(back)
    os.remove(os.path.join(work, "data.b64"))


def bench_scan(tools, top, size_mib, runs, vek_runs):
    print(f"vek, the scan and the line copy: {size_mib} MiB of random data and the text vek makes of it")
    work = os.path.join(top, "scan")
    os.makedirs(work)
    random_file(os.path.join(work, "DATA.BIN"), size_mib * MIB)
    bench_vek(tools, work, vek_runs)
    text = os.path.join(work, "DATA.VEK")
    with open(text, "rb") as f:
        data = f.read()
    crs = data.count(b"\r")
    out = subprocess.run([tools["scan"], "scan", text], capture_output=True, text=True, check=True).stdout
    if f"lines {crs} " not in out:
        sys.exit(f"the scan counted other than the {crs} CRs of the text: {out}")
    print(f"  {os.path.getsize(text) / MIB:.1f} MiB of text, {crs} CR LF lines, {runs} runs each")
    scan, cat = alternate([(f"exec {q(tools['scan'])} scan {q(text)} >/dev/null", None),
                           (f"exec cat {q(text)} >/dev/null", None)], work, runs)
    print_pair("scan vs cat > /dev/null", scan, cat, goal=1.2)
    verdict = "met" if spread([s.wall for s in scan]) < 15 else "NOT met"
    print(f"  {'':<44} scan spread {spread([s.wall for s in scan]):.1f}% over {runs} runs (goal under 15%: {verdict})")
    copy_out = os.path.join(work, "COPY.OUT")
    cat_out = os.path.join(work, "CAT.OUT")
    copy, cat = alternate([(f"exec {q(tools['scan'])} copy {q(text)} {q(copy_out)} >/dev/null", remove(copy_out)),
                           (f"exec cat {q(text)} > {q(cat_out)}", remove(cat_out))], work, runs)
    if not same_file(text, copy_out):
        sys.exit("the line copy differs from its input")
    print_pair("line copy vs cat > OUT", copy, cat)
    copy, cat = alternate([(f"exec {q(tools['scan'])} copy {q(text)} /dev/null >/dev/null", None),
                           (f"exec cat {q(text)} >/dev/null", None)], work, runs)
    print_pair("line copy to /dev/null vs cat > /dev/null", copy, cat)
    shutil.rmtree(work)


# --- the split and recover jobs on the command line -------------------------

def bench_jobs(tools, place, where, size_mib, runs):
    """The split and the recover against their references, and against the
    floor of the way they go: for the split a cut that follows vek's text
    as it is written (bench/follow_cut.c), with no second pass over the
    text; for the recover every part file read, a text of the same size
    written, and vek turning the text back, and the same with the text
    deleted after, as the recover deletes NAME.VEK (on a tmpfs its pages
    are given back then, before the process ends). Beside the split's floor stands
    that of the way it went before: vek, then the body lines copied into
    part files (bench/copy_range.c), then the text removed."""
    top = os.path.join(place, f"jobs-{size_mib}")
    ref_dir, floor_dir, follow_dir, decode_dir = folders(top, "ref", "floor", "follow", "decode")
    source = os.path.join(top, "data.bin")
    random_file(source, size_mib * MIB)
    dovetrax, vek, copy_range = q(tools["dovetrax"]), q(tools["vek"]), q(tools["copy_range"])
    follow_cut = q(tools["follow_cut"])
    subprocess.run([tools["vek"], source], cwd=decode_dir, check=True, stdout=subprocess.DEVNULL)
    at_256 = size_mib == 256
    for k in KS:
        send, receive = folders(top, f"send-{k}", f"receive-{k}")
        part = LINES_PER_KILOBYTE * k * 64
        split, ref, floor, follow = alternate([
            (f"exec {dovetrax} split {q(source)} -k {k} 2>/dev/null", clear_dir(send), {"cwd": send}),
            (reference_split(source, ref_dir, k), clear_dir(ref_dir)),
            (f"{vek} {q(source)} >/dev/null && {copy_range} buffer data.VEK parts {part} && rm data.VEK",
             lambda: (clear_dir(floor_dir)(), os.makedirs(os.path.join(floor_dir, "parts"))), {"cwd": floor_dir}),
            (f"{follow_cut} {vek} {q(source)} parts {part} && rm data.VEK",
             lambda: (clear_dir(follow_dir)(), os.makedirs(os.path.join(follow_dir, "parts"))), {"cwd": follow_dir}),
        ], top, runs)
        goal = {"disk": 1.0, "tmpfs": 1.3}[where] if at_256 else None
        print_pair(f"split {size_mib} MiB K={k} vs base64 | split", split, ref, goal,
                   f"split on the {where}, {size_mib} MiB K={k}, vs base64 -w 76 | split")
        print_pair(f"  its floor (a cut following vek) vs base64 | split", follow, ref)
        print_pair(f"  split vs its floor", split, follow)
        print_pair(f"  floor of the copy after vek vs base64 | split", floor, ref)
        print_pair(f"  split vs the floor of the copy after vek", split, floor)
        for name in os.listdir(send):
            shutil.copy(os.path.join(send, name), receive)
        out = os.path.join(top, "ref.out")
        joined = os.path.join(top, "joined")
        floor_cmd = f"cat data.!* > {q(joined)} && cd {q(decode_dir)} && {vek} data.VEK >/dev/null"
        recover, ref, floor, floor_deleted = alternate([
            (f"exec {dovetrax} recover data 2>/dev/null", remove_texts(receive, os.path.join(receive, "data.bin")),
             {"cwd": receive}),
            (f"cat part.* | base64 -d > {q(out)}", remove(out), {"cwd": ref_dir}),
            (floor_cmd, remove(joined, os.path.join(decode_dir, "data.bin")), {"cwd": receive}),
            (f"{floor_cmd} && rm {q(joined)}", remove(joined, os.path.join(decode_dir, "data.bin")), {"cwd": receive}),
        ], top, runs)
        check_same(source, os.path.join(receive, "data.bin"), "recover")
        print_pair(f"recover {size_mib} MiB K={k} vs cat | base64 -d", recover, ref, 0.45 if at_256 else None,
                   f"recover on the {where}, {size_mib} MiB K={k}, vs cat | base64 -d")
        print_pair(f"  its floor (read, write, vek) vs cat | base64 -d", floor, ref)
        print_pair(f"  recover vs its floor", recover, floor)
        print_pair(f"  its floor with the text deleted vs cat | base64 -d", floor_deleted, ref)
        print_pair(f"  recover vs its floor with the text deleted", recover, floor_deleted)
        shutil.rmtree(send)
        shutil.rmtree(receive)
    shutil.rmtree(top)


# --- the full-screen program on a pseudo-terminal ----------------------------

class Terminal:
    """The real program on a pseudo-terminal of 80x25; keys typed into it,
    its output read as it comes."""

    def __init__(self, program, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
            os.execve(program, [program], env)
        set_size(self.fd)
        self.seen = b""
        self.status = None
        self.usage = None

    def type(self, data):
        os.write(self.fd, data)
        return time.perf_counter()

    def read_some(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return None
        try:
            return os.read(self.fd, 65536)
        except OSError:
            return b""

    def wait_for(self, text, timeout=30.0):
        """Reads until `text` has come; the time its last byte arrived."""
        deadline = time.perf_counter() + timeout
        while text not in self.seen:
            left = deadline - time.perf_counter()
            if left <= 0:
                raise TimeoutError(f"no {text!r} on the terminal")
            chunk = self.read_some(left)
            if chunk == b"":
                raise EOFError(f"the program closed its terminal before {text!r}")
            if chunk:
                self.seen += chunk
        at = time.perf_counter()
        self.seen = self.seen[self.seen.index(text) + len(text):]
        return at

    def wait_exit(self, timeout=30.0):
        """Reads to the end of the output and reaps the program; the time it
        was reaped."""
        deadline = time.perf_counter() + timeout
        while True:
            left = deadline - time.perf_counter()
            if left <= 0:
                raise TimeoutError("the program did not end")
            chunk = self.read_some(left)
            if chunk == b"":
                break
        _, self.status, self.usage = os.wait4(self.pid, 0)
        at = time.perf_counter()
        os.close(self.fd)
        self.pid = None
        return at

    def cpu_so_far(self):
        """User and system seconds of the program and its reaped children."""
        fields = open(f"/proc/{self.pid}/stat").read().rsplit(")", 1)[1].split()
        return sum(int(v) for v in fields[11:15]) / os.sysconf("SC_CLK_TCK")

    def close(self):
        if self.pid is None:
            return
        try:
            os.kill(self.pid, signal.SIGTERM)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


def start_program(tools, work):
    term = Terminal(tools["dovetrax"], work)
    term.wait_for(b"Press any key to start", 15)
    term.type(b" ")
    term.wait_for(b"Main Menu")
    return term


def open_split_dialog(term, name, k):
    """Through the menu and the Split dialog as a user types it, up to the
    Enter that starts the job."""
    term.type(b"\x1bOQ")  # F2: the Split dialog
    term.wait_for(b"Enter filename:")
    term.type(name.encode() + b"\r")
    term.wait_for(b"[Y/N]:")
    term.type(b"N")
    term.wait_for(b"each part:")
    term.type(str(k).encode())
    time.sleep(0.05)  # the echo


def split_to_exit(tools, work, name, k, prepare):
    """One split in the full-screen program, timed from the Enter that starts
    it to the program's exit: at the job's closing wait a key, at the menu
    Quit, each typed as soon as it is asked for. The closing wait's first
    pause is taken off: the window waits that long whatever the job did."""
    term = start_program(tools, work)
    try:
        open_split_dialog(term, name, k)
        if prepare:
            prepare()
        settle()
        cpu_before = term.cpu_so_far()
        enter = term.type(b"\r")
        term.wait_for(b"PRESS ANY KEY", 600)
        term.type(b" ")
        term.wait_for(b"Main Menu")
        term.type(b"4")  # Quit
        end = term.wait_exit()
        if os.waitstatus_to_exitcode(term.status) != 0:
            sys.exit(f"the full-screen program ended with {term.status}")
        return Sample(end - enter - CLOSING_PAUSE_S, term.usage.ru_utime + term.usage.ru_stime - cpu_before)
    finally:
        term.close()


def bench_full_screen(tools, place, where, size_mib, runs):
    """The full-screen program's split, from its Enter to the program's
    exit, in turn with the reference run as every other is."""
    top = os.path.join(place, "fullscreen")
    send, ref_dir = folders(top, "send", "ref")
    source = os.path.join(send, "DATA.BIN")
    random_file(source, size_mib * MIB)
    for k in KS:
        program, ref = alternate([
            (lambda prepare, k=k: split_to_exit(tools, send, "DATA.BIN", k, prepare),
             clear_dir(send, keep=("DATA.BIN",))),
            (reference_split(source, ref_dir, k), clear_dir(ref_dir)),
        ], top, runs)
        goal = 1.3 if where == "tmpfs" and size_mib == 256 else None
        print_pair(f"split {size_mib} MiB K={k}, full screen, vs base64 | split", program, ref, goal,
                   f"split on the {where} in the full-screen program, {size_mib} MiB K={k}, vs base64 | split")
    shutil.rmtree(top)


def bench_first_frame(tools, place, runs):
    """The time from the Enter that starts a split to the first frame of its
    status window."""
    work = os.path.join(place, "frame")
    os.makedirs(work)
    random_file(os.path.join(work, "DATA.BIN"), 64 * 1024)
    term = start_program(tools, work)
    first = []
    try:
        for _ in range(runs + 1):
            open_split_dialog(term, "DATA.BIN", 2)
            clear_dir(work, keep=("DATA.BIN",))()
            settle()
            enter = term.type(b"\r")
            first.append(term.wait_for(b"SPLIT PROCESS") - enter)
            term.wait_for(b"PRESS ANY KEY", 120)
            term.type(b" ")
            term.wait_for(b"Main Menu")
    finally:
        term.close()
    first = first[1:]  # the first run is the warm-up
    met = statistics.median(first) <= 0.005
    print(f"  {'first frame after Enter (64 KiB, K=2)':<44} {figure(first)} max {max(first) * 1e3:.2f} ms"
          f"  goal <= 5 ms: {'met' if met else 'NOT met'}", flush=True)
    GOALS.append(("first frame of the status window after Enter", figure(first).strip(), "<= 5 ms", met))
    shutil.rmtree(work)


# --- standard error on a terminal ---------------------------------------------

def bench_stderr(tools, place, where, size_mib, runs):
    top = os.path.join(place, "stderr")
    source = os.path.join(top, "data.bin")
    os.makedirs(top)
    random_file(source, size_mib * MIB)
    dovetrax = q(tools["dovetrax"])
    for k in KS:
        on_terminal, to_file = folders(top, "terminal", "file")
        terminal, file = alternate([
            (f"exec {dovetrax} split {q(source)} -k {k}", clear_dir(on_terminal), {"cwd": on_terminal,
                                                                                  "stderr_terminal": True}),
            (f"exec {dovetrax} split {q(source)} -k {k} 2>../split.err", clear_dir(to_file), {"cwd": to_file}),
        ], top, runs)
        print_pair(f"split {size_mib} MiB K={k}, stderr terminal vs file", terminal, file, 1.05,
                   f"split on the {where}, {size_mib} MiB K={k}, standard error on a terminal vs to a file")
        shutil.rmtree(on_terminal)
        shutil.rmtree(to_file)
    shutil.rmtree(top)


# --- parts from any files, in any order ----------------------------------------

def numbered_parts(folder):
    names = [n for n in os.listdir(folder) if n.startswith("data.!") and n[6:].isdigit()]
    return sorted(names, key=lambda n: int(n[6:]))


def write_shuffled(folder, names, path, seed=1):
    order = random.Random(seed).sample(names, len(names))
    with open(path, "wb") as out:
        for name in order:
            with open(os.path.join(folder, name), "rb") as part:
                shutil.copyfileobj(part, out)
    return order


def write_mailbox(folder, names, path, seed=1):
    """Every part a message of one mbox mailbox, in a random order: plain
    7-bit text with LF line ends, as a mail system delivers it."""
    order = random.Random(seed).sample(names, len(names))
    with open(path, "wb") as box:
        for n, name in enumerate(order):
            with open(os.path.join(folder, name), "rb") as part:
                body = part.read().replace(b"\r\n", b"\n")
            box.write(b"From sender@example.org Thu Jan  1 00:00:00 2026\n"
                      b"From: sender@example.org\n"
                      b"To: receiver@example.org\n"
                      + f"Subject: data.bin part {name[6:]} of {len(names)}\n".encode()
                      + f"Message-ID: <{n}.bench@example.org>\n".encode()
                      + b"MIME-Version: 1.0\n"
                      b"Content-Type: text/plain; charset=us-ascii\n"
                      b"Content-Transfer-Encoding: 7bit\n\n" + body + b"\n")
    return order


class Deliveries:
    """One set of parts of `source` delivered three ways in `top`:
    numbered/data.!1 ..., one file shuffled/parts.txt, and a mailbox
    mailbox/box.mbox."""

    def __init__(self, tools, top, source, k, parity=0):
        self.numbered, self.shuffled, self.mailbox = folders(top, "numbered", "shuffled", "mailbox")
        options = ["-k", str(k)] + (["--parity", str(parity)] if parity else [])
        subprocess.run([tools["dovetrax"], "split", source] + options, cwd=self.numbered, check=True,
                       stderr=subprocess.DEVNULL)
        self.names = numbered_parts(self.numbered)
        self.order = write_shuffled(self.numbered, self.names, os.path.join(self.shuffled, "parts.txt"))
        write_mailbox(self.numbered, self.names, os.path.join(self.mailbox, "box.mbox"))

    def where_anchors_fall(self):
        """Where part 1 and the last part stand in the shuffled order."""
        return self.order.index(self.names[0]) + 1, self.order.index(self.names[-1]) + 1


def bench_order(tools, place, where, size_mib, runs):
    top = os.path.join(place, "order")
    source = os.path.join(top, "data.bin")
    os.makedirs(top)
    random_file(source, size_mib * MIB)
    dovetrax = q(tools["dovetrax"])
    for k in KS:
        d = Deliveries(tools, os.path.join(top, f"k{k}"), source, k)
        first, last = d.where_anchors_fall()
        print(f"  K = {k}: {len(d.names)} parts; shuffled, part 1 is read {first}th and the last part {last}th")
        restored = {f: os.path.join(f, "data.bin") for f in (d.numbered, d.shuffled, d.mailbox)}
        outputs = lambda folder: remove_texts(folder, restored[folder])
        by_name, listed, shuffled, mailbox = alternate([
            (f"exec {dovetrax} recover data 2>/dev/null", outputs(d.numbered), {"cwd": d.numbered}),
            (f"exec {dovetrax} recover data.!* 2>/dev/null", outputs(d.numbered), {"cwd": d.numbered}),
            (f"exec {dovetrax} recover parts.txt 2>/dev/null", outputs(d.shuffled), {"cwd": d.shuffled}),
            (f"exec {dovetrax} recover box.mbox 2>/dev/null", outputs(d.mailbox), {"cwd": d.mailbox}),
        ], top, runs)
        for folder in (d.numbered, d.shuffled, d.mailbox):
            check_same(source, restored[folder], folder)
        print_pair(f"recover data.!* vs recover data, K={k}", listed, by_name, 1.1,
                   f"recover data.!* (the shell's order) vs recover data, {where}, {size_mib} MiB K={k}")
        print_pair(f"shuffled in one file vs recover data, K={k}", shuffled, by_name, 1.3,
                   f"parts shuffled into one file vs recover data, {where}, {size_mib} MiB K={k}")
        print_pair(f"shuffled mailbox vs recover data, K={k}", mailbox, by_name, 1.5,
                   f"a shuffled mailbox vs recover data, {where}, {size_mib} MiB K={k}")
        cat = alternate([(f"exec cat box.mbox > /dev/null", None, {"cwd": d.mailbox})], top, runs)[0]
        print_pair(f"shuffled mailbox vs cat of it, K={k}", mailbox, cat)
        shutil.rmtree(os.path.join(top, f"k{k}"))
    shutil.rmtree(top)


# --- the body lines through a buffer or copied in the kernel -----------------

def bench_copy_range(tools, place, runs):
    top = os.path.join(place, "copy-range")
    buffer_dir, kernel_dir = folders(top, "buffer", "kernel")
    random_file(os.path.join(top, "DATA.BIN"), 256 * MIB)
    subprocess.run([tools["vek"], "DATA.BIN"], cwd=top, check=True, stdout=subprocess.DEVNULL)
    text = q(os.path.join(top, "DATA.VEK"))
    part = LINES_PER_KILOBYTE * 255 * 64
    kernel, buffered = alternate([
        (f"exec {q(tools['copy_range'])} kernel {text} {q(kernel_dir)} {part}", clear_dir(kernel_dir)),
        (f"exec {q(tools['copy_range'])} buffer {text} {q(buffer_dir)} {part}", clear_dir(buffer_dir)),
    ], top, runs)
    print_pair("body by copy_file_range vs by a buffer", kernel, buffered)
    shutil.rmtree(top)


# --- many small parts ---------------------------------------------------------

def bench_parts(tools, place, where, runs):
    size_mib = 32
    top = os.path.join(place, "parts")
    ref_dir, small, large, floor_dir, way_dir = folders(top, "ref", "small", "large", "floor", "way")
    source = os.path.join(top, "data.bin")
    random_file(source, size_mib * MIB)
    dovetrax, vek, floor = q(tools["dovetrax"]), q(tools["vek"]), q(tools["floor"])
    # The floor creates as many files, each of the mean size of a part.
    subprocess.run([tools["dovetrax"], "split", source, "-k", "2"], cwd=small, check=True, stderr=subprocess.DEVNULL)
    part_names = [n for n in os.listdir(small) if ".!" in n]
    count = len(part_names)
    part_size = round(sum(os.path.getsize(os.path.join(small, n)) for n in part_names) / count)
    subprocess.run([tools["dovetrax"], "split", source, "-k", "255"], cwd=large, check=True,
                   stderr=subprocess.DEVNULL)
    large_count = len([n for n in os.listdir(large) if ".!" in n])
    print(f"  K = 2: {count} parts of {part_size} bytes on average; K = 255: {large_count} parts")
    # The floor of the split's way at K = 2: vek writes the text, then four
    # threads (as many as the split writes its small parts with) create the
    # files, each one open, one write and one close.
    k2, ref, floor, k255, way = alternate([
        (f"exec {dovetrax} split {q(source)} -k 2 2>/dev/null", clear_dir(small), {"cwd": small}),
        (reference_split(source, ref_dir, 2), clear_dir(ref_dir)),
        (f"exec {floor} {q(floor_dir)} {count} {part_size}", clear_dir(floor_dir)),
        (f"exec {dovetrax} split {q(source)} -k 255 2>/dev/null", clear_dir(large), {"cwd": large}),
        (f"{vek} {q(source)} >/dev/null && {floor} parts {count} {part_size} 4 && rm data.VEK",
         lambda: (clear_dir(way_dir)(), os.makedirs(os.path.join(way_dir, "parts"))), {"cwd": way_dir}),
    ], top, runs)
    print_pair(f"split K=2 {size_mib} MiB vs base64 | split -l 28", k2, ref, 1.2,
               f"split on the {where}, {size_mib} MiB K=2, vs base64 | split -l 28")
    print_pair("  its floor (vek, 4 threads) vs base64|split", way, ref)
    print_pair("  split K=2 vs its floor", k2, way)
    per_part = [(a.wall - b.wall) / (count - large_count) for a, b in zip(k2, k255)]
    per_file = [f.wall / count for f in floor]
    r = [a / b for a, b in zip(per_part, per_file)]
    print(f"  {'cost of a part (K=2 less K=255) vs floor':<44} A {figure(per_part, 1e6, 'us')}"
          f" | B {figure(per_file, 1e6, 'us')} cpu {statistics.median([f.cpu for f in floor]) * 1e3:.1f} ms"
          f" | A/B {ratio_text(r)}", flush=True)
    shutil.rmtree(top)


# --- many sets in one mailbox -------------------------------------------------

def bench_sets(tools, place, runs, count=1000):
    """One small file's part under `count` trailer names in one mailbox:
    `count` sets, each gathered, converted and restored (the same file,
    which counts as done)."""
    top = os.path.join(place, "sets")
    sent, inbox, floor = folders(top, "sent", "inbox", "floor")
    with open(os.path.join(sent, "F.TXT"), "w") as f:
        f.write("the file sent\n")
    subprocess.run([tools["dovetrax"], "split", "F.TXT"], cwd=sent, check=True, stderr=subprocess.DEVNULL)
    part = open(os.path.join(sent, "F.!1"), "rb").read()
    with open(os.path.join(inbox, "box.mbox"), "wb") as box:
        for i in range(1, count + 1):
            box.write(b"From sender@example.com Sat Jan  3 10:00:00 2026\n\n")
            box.write(part.replace(b"Prg: F.TXT", b"Prg: F%04d.TXT" % i) + b"\n")
    subprocess.run([tools["vek"], "F.TXT"], cwd=sent, check=True, stdout=subprocess.DEVNULL)
    shutil.move(os.path.join(sent, "F.VEK"), os.path.join(floor, "F.VEK"))
    vek = q(tools["vek"])
    recover, vek_runs = alternate([
        (f"exec {q(tools['dovetrax'])} recover box.mbox 2>/dev/null", remove(os.path.join(inbox, "F.TXT")),
         {"cwd": inbox}),
        (f"for i in $(seq {count}); do {vek} F.VEK >/dev/null; done", None, {"cwd": floor}),
    ], top, runs)
    print_pair(f"{count} sets in one mailbox vs {count} runs of vek", recover, vek_runs, 2.0,
               f"recover of {count} one-part sets in one mailbox vs {count} runs of vek")
    shutil.rmtree(top)


# --- parity -------------------------------------------------------------------

def bench_parity(tools, place, runs):
    size_mib, k, parity = 64, 60, 3
    top = os.path.join(place, "parity")
    plain, with_parity, whole, lost = folders(top, "plain", "with", "whole", "lost")
    source = os.path.join(top, "data.bin")
    random_file(source, size_mib * MIB)
    dovetrax = q(tools["dovetrax"])
    split, split_plain = alternate([
        (f"exec {dovetrax} split {q(source)} -k {k} --parity {parity} 2>/dev/null", clear_dir(with_parity),
         {"cwd": with_parity}),
        (f"exec {dovetrax} split {q(source)} -k {k} 2>/dev/null", clear_dir(plain), {"cwd": plain}),
    ], top, runs)
    names = sorted(os.listdir(with_parity))
    parity_parts = [n for n in names if ".!P" in n]
    for n in os.listdir(plain):
        if not same_file(os.path.join(plain, n), os.path.join(with_parity, n)):
            sys.exit(f"the data part {n} differs with parity")
    print(f"  {len(names) - len(parity_parts)} data parts of K = {k}, {len(parity_parts)} parity parts (P = {parity})")
    print_pair(f"split {size_mib} MiB --parity {parity} vs without", split, split_plain, 1.15)
    # Three parts lost from one group (the first G apart), against the same
    # set with nothing lost; the parity parts lie beside both.
    for name in names:
        shutil.copy(os.path.join(with_parity, name), whole)
        shutil.copy(os.path.join(with_parity, name), lost)
    gone = lost_parts(with_parity)
    for number in gone:
        os.remove(os.path.join(lost, f"data.!{number}"))
    rebuild, intact = alternate([
        (f"exec {dovetrax} recover data 2>/dev/null", remove_texts(lost, os.path.join(lost, "data.bin")),
         {"cwd": lost}),
        (f"exec {dovetrax} recover data 2>/dev/null", remove_texts(whole, os.path.join(whole, "data.bin")),
         {"cwd": whole}),
    ], top, runs)
    for folder in (lost, whole):
        check_same(source, os.path.join(folder, "data.bin"), folder)
    print_pair(f"recover rebuilding parts {', '.join(map(str, gone))} vs none lost", rebuild, intact, 1.3)
    shutil.rmtree(top)


def bench_parity_memory(tools, place, sizes, k=60):
    """The largest resident set of a split with 64 parity per group, whose
    parity is held within its budget of 64 MiB and made in passes where it
    needs more, and of a recover that rebuilds 3 lost parts of one group,
    at every size."""
    peaks = []
    dovetrax = q(tools["dovetrax"])
    for size_mib in sizes:
        top = os.path.join(place, f"parity-memory-{size_mib}")
        os.makedirs(top)
        source = os.path.join(top, "data.bin")
        random_file(source, size_mib * MIB)
        (parity_dir,) = folders(top, "parity")
        split = peaks_of(tools, f"exec {dovetrax} split {q(source)} -k {k} --parity 64 2>/dev/null", parity_dir)
        for number in lost_parts(parity_dir):
            os.remove(os.path.join(parity_dir, f"data.!{number}"))
        rebuild = peaks_of(tools, f"exec {dovetrax} recover data 2>/dev/null", parity_dir)
        check_same(source, os.path.join(parity_dir, "data.bin"), f"parity 64, rebuild ({size_mib} MiB)")
        print(f"  {size_mib:>5} MiB, K={k}: split --parity 64 {split[0] / 1024:.1f} MiB,"
              f" rebuild 3 lost {rebuild[0] / 1024:.1f} MiB", flush=True)
        peaks += [split[0], rebuild[0]]
        shutil.rmtree(top)
    met = max(peaks) < 80 * 1024
    text = f"{min(peaks) / 1024:.1f} to {max(peaks) / 1024:.1f} MiB"
    print(f"  {'peak memory with parity 64':<44} {text}  goal under 80 MiB: {'met' if met else 'NOT met'}")
    GOALS.append((f"peak memory with parity 64, {sizes[0]} MiB to {sizes[-1]} MiB", text, "under 80 MiB", met))


def lost_parts(folder):
    """Three parts of one parity group: the first G apart."""
    groups = int(open(os.path.join(folder, "data.!P1"), "rb").read().split(b" G ")[1].split()[0])
    return [2, 2 + groups, 2 + 2 * groups]


# --- memory from 16 MiB to 1 GiB -----------------------------------------------

def peaks_of(tools, cmd, cwd, prepare=None):
    """The largest resident set of dovetrax and of every vek it ran, in KiB,
    each as the process told it at its exit."""
    record = os.path.join(cwd, "..", "peaks")
    if os.path.exists(record):
        os.remove(record)
    env = dict(os.environ, LD_PRELOAD=tools["peak_memory"], PEAK_MEMORY_FILE=os.path.abspath(record))
    run_once(cmd, cwd, prepare, env=env)
    own, converter = 0, 0
    for line in open(record):
        program, _, kb = line.split()
        if program == "dovetrax":
            own = max(own, int(kb))
        elif program == "vek":
            converter = max(converter, int(kb))
    if own == 0:
        sys.exit(f"no peak told by dovetrax for: {cmd}")
    return own, converter


def bench_memory(tools, place, sizes, k=60):
    jobs = ["split", "split --parity 3", "recover data", "recover data.!*", "shuffled file", "mailbox",
            "rebuild 3 lost"]
    peaks = {job: [] for job in jobs}
    dovetrax = q(tools["dovetrax"])
    for size_mib in sizes:
        top = os.path.join(place, f"memory-{size_mib}")
        os.makedirs(top)
        source = os.path.join(top, "data.bin")
        random_file(source, size_mib * MIB)
        split_dir, parity_dir = folders(top, "split", "parity")
        row = {}
        row["split"] = peaks_of(tools, f"exec {dovetrax} split {q(source)} -k {k} 2>/dev/null", split_dir)
        row["split --parity 3"] = peaks_of(tools, f"exec {dovetrax} split {q(source)} -k {k} --parity 3 2>/dev/null",
                                           parity_dir)
        shutil.rmtree(split_dir)
        d = Deliveries(tools, os.path.join(top, "deliveries"), source, k)
        for job, folder, words in (("recover data", d.numbered, "data"), ("recover data.!*", d.numbered, "data.!*"),
                                   ("shuffled file", d.shuffled, "parts.txt"), ("mailbox", d.mailbox, "box.mbox")):
            row[job] = peaks_of(tools, f"exec {dovetrax} recover {words} 2>/dev/null", folder,
                                remove_texts(folder, os.path.join(folder, "data.bin")))
            check_same(source, os.path.join(folder, "data.bin"), f"{job} ({size_mib} MiB)")
            os.remove(os.path.join(folder, "data.bin"))
        shutil.rmtree(os.path.join(top, "deliveries"))
        for number in lost_parts(parity_dir):
            os.remove(os.path.join(parity_dir, f"data.!{number}"))
        row["rebuild 3 lost"] = peaks_of(tools, f"exec {dovetrax} recover data 2>/dev/null", parity_dir)
        check_same(source, os.path.join(parity_dir, "data.bin"), f"rebuild ({size_mib} MiB)")
        print(f"  {size_mib:>5} MiB, K={k}: " + ", ".join(f"{job} {row[job][0] / 1024:.1f}" for job in jobs)
              + " MiB; vek at most " + f"{max(v for _, v in row.values()) / 1024:.1f} MiB", flush=True)
        for job in jobs:
            peaks[job].append(row[job][0])
        shutil.rmtree(top)
    # Flat: no job grows by more than its few bytes a part (the part's place
    # and its file's name), 4 MiB from the smallest file to the largest;
    # every job under 16 MiB.
    flat = all(max(v) - min(v) < 4 * 1024 for v in peaks.values())
    largest = max(max(v) for v in peaks.values())
    met = flat and largest < 16 * 1024
    growth = max(max(v) - min(v) for v in peaks.values())
    over = [job for job, v in peaks.items() if max(v) >= 16 * 1024]
    if over:
        print(f"  {'':<44} over 16 MiB: {', '.join(over)}")
    text = (f"{min(min(v) for v in peaks.values()) / 1024:.1f} to {largest / 1024:.1f} MiB,"
            f" growth at most {growth / 1024:.1f} MiB")
    print(f"  {'peak memory of the jobs':<44} {text}  goal flat and under 16 MiB: {'met' if met else 'NOT met'}")
    GOALS.append((f"peak memory, every job and delivery, {sizes[0]} MiB to {sizes[-1]} MiB", text,
                  "flat, under 16 MiB", met))


def print_goals():
    if not GOALS:
        return
    print("\nThe figures with goals, as measured in this run")
    width = max(len(f) for f, _, _, _ in GOALS)
    for name, measured, goal, met in GOALS:
        print(f"  {name:<{width}}  {measured:<24} goal {goal:<20} {'met' if met else 'NOT met'}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True,
                        help="folder with dovetrax, vek, scan_bench, create_files, copy_range, follow_cut,"
                             " libpeak_memory.so")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--scan-runs", type=int, default=20)
    parser.add_argument("--scan-mib", type=int, default=256)
    parser.add_argument("--sizes", default="16,256")
    parser.add_argument("--order-mib", type=int, default=64)
    parser.add_argument("--memory-sizes", default="16,256,1024")
    parser.add_argument("--disk", default=tempfile.gettempdir(), help="a folder on a disk")
    parser.add_argument("--only", default=ALL)
    args = parser.parse_args()
    b = os.path.abspath(args.bin)
    tools = {"vek": f"{b}/vek", "scan": f"{b}/scan_bench", "floor": f"{b}/create_files",
             "copy_range": f"{b}/copy_range",
             "follow_cut": f"{b}/follow_cut", "dovetrax": f"{b}/dovetrax", "peak_memory": f"{b}/libpeak_memory.so"}
    only = set(args.only.split(","))
    if only - set(ALL.split(",")):
        sys.exit(f"--only takes {ALL}")
    sizes = [int(s) for s in args.sizes.split(",")]
    memory_sizes = [int(s) for s in args.memory_sizes.split(",")]
    tmpfs_mib = max(sizes + [256]) * 20 + 1024
    places = Places(args.disk, tmpfs_mib)
    try:
        print(f"A = dovetrax, B = the reference; medians ± spread, {args.runs} runs each after a warm-up,"
              f" a sync and {PAUSE_S:.1f} s pause before every run; every process timed to its exit")
        if "scan" in only:
            bench_scan(tools, places.disk, args.scan_mib, args.scan_runs, args.runs)
        for where, place in (("disk", places.disk), ("tmpfs", places.tmpfs)):
            if not ({"jobs", "parts", "copyrange", "fullscreen", "stderr"} & only):
                break
            print(f"on the {where}: " + (place if place else places.tmpfs_note))
            if place is None:
                continue
            if "jobs" in only:
                for size_mib in sizes:
                    bench_jobs(tools, place, where, size_mib, args.runs)
            if "fullscreen" in only:
                bench_full_screen(tools, place, where, max(sizes), args.runs)
            if "stderr" in only and where == "disk":
                bench_stderr(tools, place, where, max(sizes), args.runs)
            if "copyrange" in only:
                bench_copy_range(tools, place, args.runs)
            if "parts" in only and where == "tmpfs":
                bench_parts(tools, place, where, args.runs)
        if "order" in only:
            for where, place in (("disk", places.disk), ("tmpfs", places.tmpfs)):
                print(f"one set from files in any order, {args.order_mib} MiB, on the {where}: "
                      + (place if place else places.tmpfs_note))
                if place:
                    bench_order(tools, place, where, args.order_mib, args.runs)
        if "frame" in only:
            print("the real program on a pseudo-terminal, on the disk")
            bench_first_frame(tools, places.disk, 20)
        if "parity" in only:
            print(f"parity, on the disk: {places.disk}")
            bench_parity(tools, places.disk, args.runs)
            bench_parity_memory(tools, places.disk, memory_sizes)
        if "sets" in only:
            print(f"many sets, on the disk: {places.disk}")
            bench_sets(tools, places.disk, args.runs)
        if "memory" in only:
            print(f"peak memory, on the disk: {places.disk}")
            bench_memory(tools, places.disk, memory_sizes)
        print_goals()
    finally:
        places.close()


if __name__ == "__main__":
    main()
