#!/usr/bin/env python3
"""Benchmarks of dovetrax's jobs and of vek beside the standard tools.

For 1, 16 and 64 MiB of random data, each pair of commands runs in turn
(A B A B ...) on the same files in the same run; the figures are medians of
the runs and the ratio is taken pair by pair. Peak memory is the largest
resident set of the measured process, as the kernel accounts it.

    bench/run.sh [--runs N] [--sizes 1,16,64]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MIB = 1024 * 1024


def run_timed(cmd, cwd, prepare=None):
    """Runs cmd (a list, or a string for sh -c) and returns (seconds, peak kB)."""
    if prepare:
        prepare()
    argv = ["sh", "-c", cmd] if isinstance(cmd, str) else cmd
    argv = ["/usr/bin/time", "-f", "%M"] + argv
    start = time.perf_counter()
    proc = subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit(f"failed ({proc.returncode}): {cmd}\n{proc.stderr}")
    peak = int(proc.stderr.strip().splitlines()[-1])
    return elapsed, peak


def pair(label, size, a, b, cwd, runs, prepare_a=None, prepare_b=None):
    ta, tb, ratios, peaks = [], [], [], []
    run_timed(a, cwd, prepare_a)  # warm-up, page cache filled
    run_timed(b, cwd, prepare_b)
    for _ in range(runs):
        sa, pa = run_timed(a, cwd, prepare_a)
        sb, _ = run_timed(b, cwd, prepare_b)
        ta.append(sa)
        tb.append(sb)
        ratios.append(sa / sb)
        peaks.append(pa)
    mb = size / MIB
    med_a, med_b = statistics.median(ta), statistics.median(tb)
    print(f"{label:<34} {mb:>5.0f} MiB  {mb / med_a:>8.1f} MB/s  ref {mb / med_b:>8.1f} MB/s"
          f"  ratio {statistics.median(ratios):>5.2f}x  peak {max(peaks) / 1024:>6.1f} MiB")
    return statistics.median(ratios), max(peaks)


def remove(*paths):
    def go():
        for p in paths:
            if os.path.isdir(p):
                shutil.rmtree(p)
            elif os.path.exists(p):
                os.remove(p)
    return go


def clear_dir(path, keep=()):
    def go():
        for name in os.listdir(path):
            if name not in keep:
                full = os.path.join(path, name)
                shutil.rmtree(full) if os.path.isdir(full) else os.remove(full)
    return go


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder with dovetrax, vek, job_bench, scan_bench")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="1,16,64")
    parser.add_argument("--terminal", action="store_true", help="also time the split in tmux")
    args = parser.parse_args()
    bin_dir = os.path.abspath(args.bin)
    job = os.path.join(bin_dir, "job_bench")
    vek = os.path.join(bin_dir, "vek")
    scan = os.path.join(bin_dir, "scan_bench")

    print(f"{'':<34} {'size':>9}  {'dovetrax':>13}  {'reference':>17}  {'A/B':>11}  peak memory")
    for size_mib in [int(s) for s in args.sizes.split(",")]:
        size = size_mib * MIB
        with tempfile.TemporaryDirectory(prefix="dovetrax-bench-") as top:
            send, receive, ref = (os.path.join(top, d) for d in ("send", "receive", "ref"))
            for d in (send, receive, ref):
                os.mkdir(d)
            source = os.path.join(top, "DATA.BIN")
            with open(source, "wb") as f:
                f.write(os.urandom(size))

            # vek alone, against base64.
            pair("vek encode vs base64", size, [vek, source], f"base64 {source} > {ref}/b64",
                 send, args.runs, prepare_a=remove(os.path.join(send, "DATA.VEK")))
            pair("vek decode vs base64 -d", size, [vek, "DATA.VEK"], f"base64 -d {ref}/b64 > {ref}/out",
                 send, args.runs, prepare_a=remove(os.path.join(send, "DATA.BIN")))
            os.remove(os.path.join(send, "DATA.VEK"))

            # The whole split job against base64 | split.
            pair("split job vs base64 | split", size, [job, "split", source, "255"],
                 f"base64 -w 76 {source} | split -l 3570 - {ref}/part.",
                 send, args.runs, prepare_a=clear_dir(send), prepare_b=clear_dir(ref, keep=("b64",)))
            for name in os.listdir(send):
                shutil.copy(os.path.join(send, name), receive)
            shutil.copy(os.path.join(ref, "b64"), os.path.join(ref, "b64.keep"))

            # The whole recover job against cat | base64 -d.
            parts = " ".join(os.path.join(ref, n) for n in sorted(os.listdir(ref)) if n.startswith("part."))
            pair("recover job vs cat | base64 -d", size, [job, "recover", "DATA.!1"],
                 f"cat {parts} | base64 -d > {ref}/out", receive, args.runs,
                 prepare_a=remove(os.path.join(receive, "DATA.BIN"), os.path.join(receive, "DATA.VEK")))
            with open(os.path.join(receive, "DATA.BIN"), "rb") as f, open(source, "rb") as g:
                if f.read() != g.read():
                    sys.exit("recovered file differs from the source")

            # The scan against cat of the same file.
            text = os.path.join(ref, "b64.keep")
            if os.path.exists(scan):
                pair("scan vs cat > /dev/null", os.path.getsize(text), [scan, "scan", text],
                     f"cat {text} > /dev/null", ref, args.runs)
                pair("line copy vs cat > /dev/null", os.path.getsize(text), [scan, "copy", text],
                     f"cat {text} > /dev/null", ref, args.runs, prepare_a=remove(os.path.join(ref, "COPY.OUT")))

            if args.terminal and shutil.which("tmux"):
                terminal_pair(job, source, send, size, args.runs)


def timed_inside(command, stamp):
    """A shell command that runs `command` and writes its wall time in ns to `stamp`."""
    return f's=$(date +%s%N); {command}; e=$(date +%s%N); echo $((e - s)) > {stamp}'


def terminal_pair(job, source, cwd, size, runs):
    """The split job drawn in a real 80x25 terminal (tmux) against the same
    job headless. One tmux server serves every run, and each job is timed
    from inside its own shell, so neither tmux's start nor the wait for it is
    counted; the headless run is timed the same way."""
    socket = f"dovetrax-bench-{os.getpid()}"
    tmux = ["tmux", "-L", socket]
    stamp = os.path.join(cwd, "..", "stamp")
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", "-c", cwd], check=True)
    try:
        def in_terminal():
            clear_dir(cwd)()
            line = timed_inside(f"{job} --terminal split {source} 255", stamp) + f"; tmux -L {socket} wait-for -S done"
            subprocess.run(tmux + ["send-keys", line, "Enter"], check=True)
            subprocess.run(tmux + ["wait-for", "done"], check=True)
            return int(open(stamp).read()) / 1e9

        def headless():
            clear_dir(cwd)()
            subprocess.run(["sh", "-c", timed_inside(f"{job} split {source} 255 >/dev/null", stamp)], cwd=cwd, check=True)
            return int(open(stamp).read()) / 1e9

        in_terminal()
        headless()
        ta, tb, ratios = [], [], []
        for _ in range(runs):
            a, b = in_terminal(), headless()
            ta.append(a)
            tb.append(b)
            ratios.append(a / b)
        mb = size / MIB
        print(f"{'split job in tmux vs headless':<34} {mb:>5.0f} MiB  {mb / statistics.median(ta):>8.1f} MB/s"
              f"  ref {mb / statistics.median(tb):>8.1f} MB/s  ratio {statistics.median(ratios):>5.2f}x")
    finally:
        subprocess.run(tmux + ["kill-server"], stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
