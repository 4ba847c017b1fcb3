#!/usr/bin/env python3
"""The mail filter beside one recover: a set of 40 parts, each part a
message as a mail system hands it over, delivered part by part to
`dovetrax collect` (one process per message, as a .forward pipe runs it),
against one `dovetrax recover` of the same 40 messages. Both restore the
file, archives left packed. K = 60 beside K = 255.

The two run in turn (A B A B ...) after one warm-up each; before every run,
outside its timing, the outputs of the run before are removed, the file
systems synced and the machine left alone for a moment. Each figure is a
median with its spread ((max - min) / median) and its CPU time; the ratio
is the median of the ratios pair by pair, with their range. Beside them
stand the floors of 40 deliveries, timed in the same turns: 40 runs of
`/bin/true` (starting any process), 40 runs of `dovetrax --version`
(starting this program) and 40 stores that only write a file of the
message's size into the spool's tmp/, flush it, rename it into a folder
beside and flush that folder (what a Maildir delivery must write, done in
this process). `/bin/true` and the stores together are the least that one
process per message costs; the program's start and the stores, the least
that this program costs.

Memory: the largest resident set of each collect run (told by the process
itself through bench/peak_memory.c), for the 40-part set and for one of 400
parts, so that a flat figure shows that a delivery holds no more as the set
grows.

    bench/collect_bench.sh [--runs N] [--parts 40] [--memory-parts 400]
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PAUSE_S = 0.2
GOAL = 1.5
# Bytes of the file one part carries at K-bytes K: 14 x K lines of 45 bytes.
BYTES_PER_PART = {60: 14 * 60 * 45, 255: 14 * 255 * 45}


def settle():
    os.sync()
    time.sleep(PAUSE_S)


def timed(argv_list, cwd, env=None):
    """Runs each argv in turn (its standard input a file when the argv ends
    in ('<', PATH)); the wall time of them all and their CPU time."""
    start = time.perf_counter()
    cpu = 0.0
    for argv in argv_list:
        stdin = subprocess.DEVNULL
        if len(argv) > 2 and argv[-2] == "<":
            stdin = open(argv[-1], "rb")
            argv = argv[:-2]
        proc = subprocess.Popen(argv, cwd=cwd, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                env=env)
        _, status, usage = os.wait4(proc.pid, 0)
        err = proc.stderr.read()
        proc.stderr.close()
        if stdin is not subprocess.DEVNULL:
            stdin.close()
        cpu += usage.ru_utime + usage.ru_stime
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit(f"failed ({code}): {' '.join(argv)}\n{err.decode(errors='replace')[-2000:]}")
    return time.perf_counter() - start, cpu


def stores(messages, spool):
    """Each message's bytes written as a Maildir delivery writes them: a
    new file of tmp/, flushed, renamed into new/, new/ flushed."""
    start = time.perf_counter()
    cpu = time.process_time()
    os.makedirs(f"{spool}/tmp")
    os.makedirs(f"{spool}/new")
    for i, message in enumerate(messages):
        with open(message, "rb") as f:
            data = f.read()
        temporary, final = f"{spool}/tmp/{i}", f"{spool}/new/{i}"
        fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        os.write(fd, data)
        os.fsync(fd)
        os.close(fd)
        os.rename(temporary, final)
        folder = os.open(f"{spool}/new", os.O_RDONLY | os.O_DIRECTORY)
        os.fsync(folder)
        os.close(folder)
    return time.perf_counter() - start, time.process_time() - cpu


def spread(values):
    m = statistics.median(values)
    return (max(values) - min(values)) / m if m else 0.0


def make_set(root, dovetrax, k, parts):
    """A file that splits into `parts` parts at K-bytes k, and its parts as
    messages in root/mail, in a shuffled order of delivery."""
    os.makedirs(f"{root}/split")
    size = BYTES_PER_PART[k] * parts - BYTES_PER_PART[k] // 2
    with open(f"{root}/split/DATA.BIN", "wb") as f:
        f.write(os.urandom(size))
    subprocess.run([dovetrax, "split", "DATA.BIN", "-k", str(k), "-q"], cwd=f"{root}/split", check=True,
                   stderr=subprocess.DEVNULL)
    os.makedirs(f"{root}/mail")
    messages = []
    names = sorted(n for n in os.listdir(f"{root}/split") if n.startswith("DATA.!"))
    if len(names) != parts:
        sys.exit(f"{size} bytes at K {k} gave {len(names)} parts, not {parts}")
    for i, name in enumerate(names):
        path = f"{root}/mail/{1700000000 + i}.M{i}.host"
        with open(f"{root}/split/{name}", "rb") as part, open(path, "wb") as out:
            out.write(b"Return-Path: <sender@example.org>\nDelivered-To: me@example.org\n"
                      b"From: sender@example.org\nTo: me@example.org\nSubject: DATA.BIN part\n"
                      b"MIME-Version: 1.0\nContent-Type: text/plain; charset=us-ascii\n\n")
            out.write(part.read().replace(b"\r\n", b"\n"))
        messages.append(path)
    random.Random(k).shuffle(messages)
    return messages


def fresh(*folders):
    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)


def compare(dovetrax, root, k, parts, runs):
    messages = make_set(root, dovetrax, k, parts)
    spool, into, out = f"{root}/spool", f"{root}/into", f"{root}/out"
    recover = [[dovetrax, "recover", "--no-unpack", "-q", "-C", out] + messages]
    collect = [[dovetrax, "collect", "-q", "--spool", spool, "--into", into, "<", m] for m in messages]
    floor = [[dovetrax, "--version"]] * parts
    true = [["/bin/true"]] * parts
    samples = {"recover": [], "collect": [], "floor": [], "true": [], "stores": []}
    for run in range(runs + 1):  # the first is the warm-up
        for name in ("recover", "collect", "floor", "true", "stores"):
            fresh(spool, into, out)
            settle()
            if name == "stores":
                sample = stores(messages, spool)
            else:
                sample = timed({"recover": recover, "collect": collect, "floor": floor, "true": true}[name], root)
            if name in ("recover", "collect") and not os.path.exists(f"{into if name == 'collect' else out}/DATA.BIN"):
                sys.exit(f"{name} did not restore DATA.BIN")
            if run > 0:
                samples[name].append(sample)
    walls = {name: [s[0] for s in values] for name, values in samples.items()}
    ratios = [c / r for c, r in zip(walls["collect"], walls["recover"])]
    own = [(c - f) / r for c, f, r in zip(walls["collect"], walls["floor"], walls["recover"])]
    # Pair by pair, as the ratio: the least one process per message costs,
    # and the least this program costs, each beside the recover.
    least = [(t + s) / r for t, s, r in zip(walls["true"], walls["stores"], walls["recover"])]
    least_own = [(f + s) / r for f, s, r in zip(walls["floor"], walls["stores"], walls["recover"])]
    mib = BYTES_PER_PART[k] * parts / (1024 * 1024)
    print(f"\n{parts} parts at K = {k} ({mib:.1f} MiB), {runs} runs each")
    for name, label in (("recover", "one recover of the 40 messages".replace("40", str(parts))),
                        ("collect", f"{parts} collect runs, part by part"),
                        ("true", f"floor: {parts} x /bin/true"),
                        ("floor", f"floor: {parts} x dovetrax --version"),
                        ("stores", f"floor: {parts} stores (write, fsync, rename)")):
        cpu = statistics.median(s[1] for s in samples[name])
        print(f"  {label:<44} {statistics.median(walls[name]) * 1000:8.1f} ms  spread {spread(walls[name]):4.0%}"
              f"  cpu {cpu * 1000:7.1f} ms")
    ratio = statistics.median(ratios)
    print(f"  collect / recover                            {ratio:8.2f} x  ({min(ratios):.2f} - {max(ratios):.2f})"
          f"  goal {GOAL} x: {'met' if ratio <= GOAL else 'NOT met'}")
    print(f"  (collect - starts) / recover                 {statistics.median(own):8.2f} x  "
          f"({min(own):.2f} - {max(own):.2f})")
    print(f"  (/bin/true + stores) / recover               {statistics.median(least):8.2f} x  "
          f"({min(least):.2f} - {max(least):.2f})  the floor of one process per message")
    print(f"  (--version + stores) / recover               {statistics.median(least_own):8.2f} x  "
          f"({min(least_own):.2f} - {max(least_own):.2f})  the floor of this program")
    return ratio


def peaks(dovetrax, preload, root, k, parts):
    """The largest resident set of any one collect run of a set."""
    messages = make_set(root, dovetrax, k, parts)
    spool, into = f"{root}/spool", f"{root}/into"
    fresh(spool, into)
    told = f"{root}/peaks"
    env = dict(os.environ, LD_PRELOAD=preload, PEAK_MEMORY_FILE=told)
    timed([[dovetrax, "collect", "-q", "--spool", spool, "--into", into, "<", m] for m in messages], root, env)
    kb = [int(line.split()[2]) for line in open(told) if os.path.basename(line.split()[0]) == "dovetrax"]
    return max(kb), statistics.median(kb)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--parts", type=int, default=40)
    parser.add_argument("--memory-parts", type=int, default=400)
    args = parser.parse_args()
    dovetrax = os.path.abspath(f"{args.bin}/dovetrax")
    preload = os.path.abspath(f"{args.bin}/libpeak_memory.so")
    results = []
    with tempfile.TemporaryDirectory(prefix="dovetrax-collect-bench.") as work:
        for k in (60, 255):
            results.append((k, compare(dovetrax, f"{work}/k{k}", k, args.parts, args.runs)))
        if os.path.exists(preload):
            print("\nlargest resident set of one collect run, K = 60")
            for parts in (args.parts, args.memory_parts):
                most, median = peaks(dovetrax, preload, f"{work}/memory{parts}", 60, parts)
                print(f"  {parts:4} parts: at most {most / 1024:6.1f} MiB, median {median / 1024:6.1f} MiB")
        else:
            print(f"\nmemory: {preload} is not built (DOVETRAX_BENCH=ON builds it)")
    print("\ngoal: collect of the set, part by part, at most 1.5 x one recover")
    for k, ratio in results:
        print(f"  K = {k:3}: {ratio:.2f} x  {'met' if ratio <= GOAL else 'NOT met'}")


if __name__ == "__main__":
    main()
