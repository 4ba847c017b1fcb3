#!/usr/bin/env python3
"""Benchmarks of dovetrax's jobs, its scan and vek beside the standard tools.

Every comparison runs its commands in turn (A B A B ...) on the same files
in the same run, after one warm-up each. Before every run, outside its
timing, the outputs of the run before are removed, the file systems are
synced and the machine is left alone for a moment. Every command, the
jobs and the references alike, is started as `sh -c COMMAND` and timed
from its start to its exit; a job is also timed to the moment its DONE text
is first shown. Each figure is printed as its median with its spread
((max - min) / median) and its CPU time (user + system, children included);
a ratio is the median of the ratios taken pair by pair.

What is measured:
  - vek encoding and decoding against base64 and base64 -d;
  - the scan and the line copy on the text vek makes (CR LF lines) against
    cat of the same file, 20 runs;
  - the split and recover jobs against `base64 -w 76 | split` and
    `cat PARTS | base64 -d`, on the disk and on a tmpfs (mounted by this
    script when it runs as root, otherwise reported as skipped);
  - the split's way of moving body lines (read, buffer, write) against
    copy_file_range of the same ranges (bench/copy_range.c);
  - a split into 2 KB parts (K = 2) of 32 MiB on the tmpfs against
    `base64 -w 76 | split -l 28`, and its cost per part against a floor
    program that creates, writes and closes as many files of the same size;
  - the time from the Enter that starts a split to the first frame of its
    status window, and to its DONE text, in the real program on a
    pseudo-terminal of 80x25, and that split of the largest size in turn
    with `base64 -w 76 | split`;
  - the largest resident set of a split and a recover from 1 MiB to 1 GiB;
  - a split of 64 MiB with 3 parity parts per group against the same split
    without parity, a recover that rebuilds 3 lost parts of that set
    against one with nothing lost, and the largest resident set of each.

    bench/run.sh [--runs N] [--scan-runs 20] [--scan-mib 256] [--sizes 16,256]
                 [--memory-sizes 1,16,256,1024] [--disk FOLDER]
                 [--only scan,jobs,terminal,copyrange,parts,frame,memory,parity]
"""
import argparse
import fcntl
import os
import pty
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
import time

MIB = 1024 * 1024
PAUSE_S = 0.2
LINES_PER_KILOBYTE = 14


class Sample:
    def __init__(self, wall, done, cpu, own_kb):
        self.wall = wall        # seconds from the start to the exit
        self.done = done        # seconds to the DONE text (the exit for a reference)
        self.cpu = cpu          # user + system seconds, children included
        self.own_kb = own_kb    # the job's own largest resident set, when it tells


def settle():
    os.sync()
    time.sleep(PAUSE_S)


def run_once(cmd, cwd, prepare=None):
    """Runs `sh -c cmd` in cwd, after `prepare` and a sync and pause."""
    if prepare:
        prepare()
    settle()
    with tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        proc = subprocess.Popen(["sh", "-c", cmd], cwd=cwd, stdout=subprocess.PIPE, stderr=err)
        done = None
        own_kb = None
        for line in proc.stdout:
            if line == b"done\n" and done is None:
                done = time.perf_counter() - start
            elif line.startswith(b"peak_kb "):
                own_kb = int(line.split()[1])
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            err.seek(0)
            sys.exit(f"failed ({proc.returncode}): {cmd}\n{err.read().decode(errors='replace')}")
    return Sample(wall, done if done is not None else wall, usage.ru_utime + usage.ru_stime, own_kb)


def alternate(entries, cwd, runs):
    """entries: (command, prepare) pairs, run in turn after one warm-up each."""
    for cmd, prepare in entries:
        run_once(cmd, cwd, prepare)
    samples = [[] for _ in entries]
    for _ in range(runs):
        for i, (cmd, prepare) in enumerate(entries):
            samples[i].append(run_once(cmd, cwd, prepare))
    return samples


def spread(values):
    m = statistics.median(values)
    return (max(values) - min(values)) / m * 100 if m > 0 else 0.0


def figure(values, unit_scale=1e3, unit="ms"):
    return f"{statistics.median(values) * unit_scale:8.2f} {unit} ±{spread(values):4.1f}%"


def describe(samples, to_done=True):
    times = [s.done if to_done else s.wall for s in samples]
    cpu = [s.cpu for s in samples]
    return f"{figure(times)} cpu {statistics.median(cpu) * 1e3:8.2f} ms"


def ratios(a, b, to_done=True):
    return [(x.done if to_done else x.wall) / (y.done if to_done else y.wall) for x, y in zip(a, b)]


def print_pair(label, a, b, goal=None):
    r = ratios(a, b)
    text = f"  {label:<40} A {describe(a)} | B {describe(b, False)} | A/B {statistics.median(r):5.2f}x"
    text += f" ({min(r):.2f}-{max(r):.2f})"
    if any(s.done != s.wall for s in a):
        text += f", to exit {statistics.median(ratios(a, b, False)):5.2f}x"
    if goal is not None:
        text += f"  goal <= {goal:.2f}x: {'met' if statistics.median(r) <= goal else 'NOT met'}"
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


def random_file(path, size):
    with open(path, "wb") as f:
        left = size
        while left > 0:
            chunk = min(left, 16 * MIB)
            f.write(os.urandom(chunk))
            left -= chunk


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


def layout(top):
    folders = {name: os.path.join(top, name) for name in ("send", "receive", "ref")}
    for path in folders.values():
        os.makedirs(path, exist_ok=True)
    return folders


# --- the scan and the line copy -------------------------------------------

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
    if subprocess.run(["cmp", "-s", source, os.path.join(back, "DATA.BIN")]).returncode != 0:
        sys.exit("vek's round trip differs from the source")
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
    print(f"  {'':<40} scan spread {spread([s.done for s in scan]):.1f}% over {runs} runs"
          f" (goal under 15%: {'met' if spread([s.done for s in scan]) < 15 else 'NOT met'})")
    copy_out = os.path.join(work, "COPY.OUT")
    cat_out = os.path.join(work, "CAT.OUT")
    copy, cat = alternate([(f"exec {q(tools['scan'])} copy {q(text)} {q(copy_out)} >/dev/null", remove(copy_out)),
                           (f"exec cat {q(text)} > {q(cat_out)}", remove(cat_out))], work, runs)
    if subprocess.run(["cmp", "-s", text, copy_out]).returncode != 0:
        sys.exit("the line copy differs from its input")
    print_pair("line copy vs cat > OUT", copy, cat)
    copy, cat = alternate([(f"exec {q(tools['scan'])} copy {q(text)} /dev/null >/dev/null", None),
                           (f"exec cat {q(text)} >/dev/null", None)], work, runs)
    print_pair("line copy to /dev/null vs cat > /dev/null", copy, cat)
    shutil.rmtree(work)


# --- the split and recover jobs -------------------------------------------

def bench_jobs(tools, place, where, size_mib, runs):
    size = size_mib * MIB
    top = os.path.join(place, f"jobs-{size_mib}")
    d = layout(top)
    source = os.path.join(top, "DATA.BIN")
    random_file(source, size)
    job = q(tools["job"])
    lines_per_part = LINES_PER_KILOBYTE * 255
    split, ref = alternate([
        (f"exec {job} split {q(source)} 255", clear_dir(d["send"])),
        (f"base64 -w 76 {q(source)} | split -l {lines_per_part} - {q(d['ref'])}/part.", clear_dir(d["ref"])),
    ], d["send"], runs)
    goal = {"disk": 1.0, "tmpfs": 1.3}[where] if size_mib == 256 else None
    print_pair(f"split {size_mib} MiB vs base64 | split", split, ref, goal)

    for name in os.listdir(d["send"]):
        shutil.copy(os.path.join(d["send"], name), d["receive"])
    parts = " ".join(q(os.path.join(d["ref"], n)) for n in sorted(os.listdir(d["ref"])))
    out = os.path.join(top, "ref.out")
    recover, ref = alternate([
        (f"exec {job} recover DATA.!1",
         remove(os.path.join(d["receive"], "DATA.BIN"), os.path.join(d["receive"], "DATA.VEK"))),
        (f"cat {parts} | base64 -d > {q(out)}", remove(out)),
    ], d["receive"], runs)
    if subprocess.run(["cmp", "-s", source, os.path.join(d["receive"], "DATA.BIN")]).returncode != 0:
        sys.exit("the recovered file differs from the source")
    print_pair(f"recover {size_mib} MiB vs cat | base64 -d", recover, ref, 0.45 if size_mib == 256 else None)
    shutil.rmtree(top)


# --- the body lines through a buffer or copied in the kernel ---------------

def bench_copy_range(tools, place, runs):
    top = os.path.join(place, "copy-range")
    buffer_dir, kernel_dir = os.path.join(top, "buffer"), os.path.join(top, "kernel")
    for path in (buffer_dir, kernel_dir):
        os.makedirs(path)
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


# --- many small parts -----------------------------------------------------

def bench_parts(tools, place, runs):
    size_mib = 32
    top = os.path.join(place, "parts")
    d = layout(top)
    small, large, floor_dir = (os.path.join(top, n) for n in ("small", "large", "floor"))
    for path in (small, large, floor_dir):
        os.makedirs(path)
    source = os.path.join(top, "DATA.BIN")
    random_file(source, size_mib * MIB)
    job = q(tools["job"])
    # The floor creates as many files, each of the mean size of a part.
    subprocess.run([tools["job"], "split", source, "2"], cwd=small, check=True, stdout=subprocess.DEVNULL)
    part_names = [n for n in os.listdir(small) if ".!" in n]
    count = len(part_names)
    part_size = round(sum(os.path.getsize(os.path.join(small, n)) for n in part_names) / count)
    subprocess.run([tools["job"], "split", source, "255"], cwd=large, check=True, stdout=subprocess.DEVNULL)
    large_count = len([n for n in os.listdir(large) if ".!" in n])
    print(f"  K = 2: {count} parts of {part_size} bytes on average; K = 255: {large_count} parts")
    k2, ref, floor, k255 = alternate([
        (f"cd {q(small)} && exec {job} split {q(source)} 2", clear_dir(small)),
        (f"base64 -w 76 {q(source)} | split -l 28 - {q(d['ref'])}/part.", clear_dir(d["ref"])),
        (f"exec {q(tools['floor'])} {q(floor_dir)} {count} {part_size}", clear_dir(floor_dir)),
        (f"cd {q(large)} && exec {job} split {q(source)} 255", clear_dir(large)),
    ], top, runs)
    print_pair(f"split K=2 {size_mib} MiB vs base64 | split -l 28", k2, ref, 1.2)
    per_part = [(a.done - b.done) / (count - large_count) for a, b in zip(k2, k255)]
    per_file = [f.wall / count for f in floor]
    r = [a / b for a, b in zip(per_part, per_file)]
    print(f"  {'cost of a part (K=2 less K=255) vs floor':<40} A {figure(per_part, 1e6, 'us')}"
          f" | B {figure(per_file, 1e6, 'us')} cpu {statistics.median([f.cpu for f in floor]) * 1e3:.2f} ms"
          f" | A/B {statistics.median(r):5.2f}x ({min(r):.2f}-{max(r):.2f})"
          f"  goal <= 1.30x: {'met' if statistics.median(r) <= 1.3 else 'NOT met'}", flush=True)
    shutil.rmtree(top)


# --- parity -----------------------------------------------------------------

def bench_parity(tools, place, runs):
    size_mib, k, parity = 64, 60, 3
    top = os.path.join(place, "parity")
    plain, with_parity, whole, lost = (os.path.join(top, n) for n in ("plain", "with", "whole", "lost"))
    for path in (plain, with_parity, whole, lost):
        os.makedirs(path)
    source = os.path.join(top, "DATA.BIN")
    random_file(source, size_mib * MIB)
    job = q(tools["job"])
    split, split_plain = alternate([
        (f"cd {q(with_parity)} && exec {job} split {q(source)} {k} {parity}", clear_dir(with_parity)),
        (f"cd {q(plain)} && exec {job} split {q(source)} {k}", clear_dir(plain)),
    ], top, runs)
    names = sorted(os.listdir(with_parity))
    parity_parts = [n for n in names if ".!P" in n]
    data_parts = len(names) - len(parity_parts)
    for n in os.listdir(plain):
        if subprocess.run(["cmp", "-s", os.path.join(plain, n), os.path.join(with_parity, n)]).returncode != 0:
            sys.exit(f"the data part {n} differs with parity")
    print(f"  {data_parts} data parts of K = {k}, {len(parity_parts)} parity parts (P = {parity})")
    print_pair(f"split {size_mib} MiB --parity {parity} vs without", split, split_plain, goal=1.15)
    peaks = [max(s.own_kb for s in split)]

    # Three parts lost from one group (the first G apart), against the same
    # set with nothing lost; the parity parts lie beside both.
    for name in names:
        shutil.copy(os.path.join(with_parity, name), whole)
        shutil.copy(os.path.join(with_parity, name), lost)
    groups = int(open(os.path.join(with_parity, "DATA.!P1"), "rb").read().split(b" G ")[1].split()[0])
    gone = [2, 2 + groups, 2 + 2 * groups]
    for number in gone:
        os.remove(os.path.join(lost, f"DATA.!{number}"))
    outputs = lambda folder: remove(os.path.join(folder, "DATA.BIN"), os.path.join(folder, "DATA.VEK"))
    rebuild, intact = alternate([
        (f"cd {q(lost)} && exec {job} recover DATA.!1", outputs(lost)),
        (f"cd {q(whole)} && exec {job} recover DATA.!1", outputs(whole)),
    ], top, runs)
    for folder in (lost, whole):
        if subprocess.run(["cmp", "-s", source, os.path.join(folder, "DATA.BIN")]).returncode != 0:
            sys.exit(f"the file recovered in {folder} differs from the source")
    print_pair(f"recover rebuilding parts {', '.join(map(str, gone))} vs none lost", rebuild, intact, goal=1.3)
    peaks += [max(s.own_kb for s in rebuild), max(s.own_kb for s in intact)]
    print(f"  {'peak memory: split, rebuild, none lost':<40} "
          + ", ".join(f"{p / 1024:.2f}" for p in peaks) + " MiB"
          + f"  goal under 32 MiB: {'met' if max(peaks) < 32 * 1024 else 'NOT met'}", flush=True)
    shutil.rmtree(top)


# --- the first frame, in the real program on a pseudo-terminal ------------

class Terminal:
    """The real program on a pseudo-terminal of 80x25; keys typed into it,
    its output read as it comes, each piece with the time it arrived."""

    def __init__(self, program, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
            os.execve(program, [program], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.seen = b""

    def type(self, data):
        os.write(self.fd, data)
        return time.perf_counter()

    def wait_for(self, text, timeout=30.0):
        """Reads until `text` has come; the time its last byte arrived."""
        deadline = time.perf_counter() + timeout
        while text not in self.seen:
            left = deadline - time.perf_counter()
            if left <= 0:
                raise TimeoutError(f"no {text!r} on the terminal")
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                chunk = os.read(self.fd, 65536)
                if not chunk:
                    raise EOFError("the program closed its terminal")
                self.seen += chunk
        at = time.perf_counter()
        self.seen = self.seen[self.seen.index(text) + len(text):]
        return at

    def close(self):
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


def split_in_terminal(term, name, k, prepare=None):
    """One split through the menu and the dialog, as a user types it; the
    times from the Enter that starts it to the status window's title and to
    its DONE text on the terminal."""
    term.type(b"\x1bOQ")  # F2: the Split dialog
    term.wait_for(b"Enter filename:")
    term.type(name.encode() + b"\r")
    term.wait_for(b"[Y/N]:")
    term.type(b"N")
    term.wait_for(b"each part:")
    term.type(str(k).encode())
    time.sleep(0.05)  # the echo
    if prepare:
        prepare()
    settle()
    enter = term.type(b"\r")
    first = term.wait_for(b"SPLIT PROCESS") - enter
    done = term.wait_for(b"DONE", 120) - enter
    term.wait_for(b"PRESS ANY KEY")
    term.type(b" ")
    term.wait_for(b"Main Menu")
    return first, done


def bench_frame(tools, place, runs):
    work = os.path.join(place, "frame")
    os.makedirs(work)
    random_file(os.path.join(work, "DATA.BIN"), 64 * 1024)
    term = start_program(tools, work)
    first, done = [], []
    try:
        for _ in range(runs + 1):
            f, d = split_in_terminal(term, "DATA.BIN", 2, clear_dir(work, keep=("DATA.BIN",)))
            first.append(f)
            done.append(d)
    finally:
        term.close()
    first, done = first[1:], done[1:]  # the first run is the warm-up
    print(f"  {'first frame after Enter (64 KiB, K=2)':<40} {figure(first)} max {max(first) * 1e3:.2f} ms"
          f"  goal <= 5 ms: {'met' if statistics.median(first) <= 0.005 else 'NOT met'}")
    print(f"  {'DONE on screen after Enter':<40} {figure(done)}", flush=True)
    shutil.rmtree(work)


def bench_terminal(tools, place, size_mib, runs):
    """The real program's split, Enter to DONE on the terminal, in turn with
    the reference run as every other is."""
    top = os.path.join(place, "terminal")
    d = layout(top)
    source = os.path.join(d["send"], "DATA.BIN")
    random_file(source, size_mib * MIB)
    term = start_program(tools, d["send"])
    done, ref = [], []
    reference = f"base64 -w 76 {q(source)} | split -l {LINES_PER_KILOBYTE * 255} - {q(d['ref'])}/part."
    try:
        for _ in range(runs + 1):
            done.append(split_in_terminal(term, "DATA.BIN", 255, clear_dir(d["send"], keep=("DATA.BIN",)))[1])
            ref.append(run_once(reference, d["ref"], clear_dir(d["ref"])).wall)
    finally:
        term.close()
    done, ref = done[1:], ref[1:]
    r = [a / b for a, b in zip(done, ref)]
    print(f"  {f'split {size_mib} MiB in the program vs base64 | split':<40} A {figure(done)} | B {figure(ref)}"
          f" | A/B {statistics.median(r):5.2f}x ({min(r):.2f}-{max(r):.2f})", flush=True)
    shutil.rmtree(top)


# --- memory from 1 MiB to 1 GiB --------------------------------------------

def bench_memory(tools, place, sizes):
    peaks = []
    for size_mib in sizes:
        top = os.path.join(place, f"memory-{size_mib}")
        d = layout(top)
        source = os.path.join(top, "DATA.BIN")
        random_file(source, size_mib * MIB)
        # GNU time is a small process of its own, so the largest resident set
        # it reports is that of the job or of vek, not the one this script
        # hands on to every process it starts.
        largest = os.path.join(top, "largest")
        timed = f"exec /usr/bin/time -f %M -o {q(largest)} {q(tools['job'])}"
        s = run_once(f"{timed} split {q(source)} 255", d["send"])
        s_largest = int(open(largest).read().split()[-1])
        r = run_once(f"{timed} recover DATA.!1", d["send"], remove(source))
        r_largest = int(open(largest).read().split()[-1])
        peaks += [s.own_kb, r.own_kb]
        print(f"  {size_mib:>5} MiB: split {s.own_kb / 1024:6.2f} MiB (with vek {s_largest / 1024:6.2f} MiB),"
              f" recover {r.own_kb / 1024:6.2f} MiB (with vek {r_largest / 1024:6.2f} MiB)", flush=True)
        shutil.rmtree(top)
    # Flat: within 1 MiB from the smallest file to the largest.
    verdict = "met" if max(peaks) < 16 * 1024 and max(peaks) - min(peaks) < 1024 else "NOT met"
    print(f"  {'jobs peak memory':<40} {min(peaks) / 1024:.2f} to {max(peaks) / 1024:.2f} MiB"
          f"  goal flat and under 16 MiB: {verdict}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder with dovetrax, vek, job_bench, scan_bench, create_files")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--scan-runs", type=int, default=20)
    parser.add_argument("--scan-mib", type=int, default=256)
    parser.add_argument("--sizes", default="16,256")
    parser.add_argument("--memory-sizes", default="1,16,256,1024")
    parser.add_argument("--disk", default=tempfile.gettempdir(), help="a folder on a disk")
    parser.add_argument("--only", default="scan,jobs,terminal,copyrange,parts,frame,memory,parity")
    args = parser.parse_args()
    b = os.path.abspath(args.bin)
    tools = {"job": f"{b}/job_bench", "vek": f"{b}/vek", "scan": f"{b}/scan_bench",
             "floor": f"{b}/create_files", "copy_range": f"{b}/copy_range", "dovetrax": f"{b}/dovetrax"}
    only = set(args.only.split(","))
    sizes = [int(s) for s in args.sizes.split(",")]
    memory_sizes = [int(s) for s in args.memory_sizes.split(",")]
    tmpfs_mib = max(sizes + [32]) * 12 + 512
    places = Places(args.disk, tmpfs_mib)
    try:
        print(f"A = dovetrax, B = the reference; medians ± spread, {args.runs} runs each after a warm-up,"
              f" a sync and {PAUSE_S:.1f} s pause before every run; time to DONE for the jobs")
        if "scan" in only:
            bench_scan(tools, places.disk, args.scan_mib, args.scan_runs, args.runs)
        for where, place in (("disk", places.disk), ("tmpfs", places.tmpfs)):
            if not ({"jobs", "parts", "copyrange", "terminal"} & only):
                break
            print(f"on the {where}: " + (place if place else places.tmpfs_note))
            if place is None:
                continue
            if "jobs" in only:
                for size_mib in sizes:
                    bench_jobs(tools, place, where, size_mib, args.runs)
            if "copyrange" in only:
                bench_copy_range(tools, place, args.runs)
            if "terminal" in only:
                bench_terminal(tools, place, max(sizes), args.runs)
            if "parts" in only and where == "tmpfs":
                bench_parts(tools, place, args.runs)
        if "frame" in only:
            print(f"the real program on a pseudo-terminal, on the disk")
            bench_frame(tools, places.disk, 20)
        if "memory" in only:
            print(f"peak memory, on the disk: {places.disk}")
            bench_memory(tools, places.disk, memory_sizes)
        if "parity" in only:
            print(f"parity, on the disk: {places.disk}")
            bench_parity(tools, places.disk, args.runs)
    finally:
        places.close()


if __name__ == "__main__":
    main()
