#!/usr/bin/env bash
# The recover job on the same set delivered four ways, each timed in turn
# with cat of the same part files in the same run:
#   in order   NAME.!1 .. NAME.!N as the split wrote them (CR LF)
#   LF only    the same files with every CR LF turned into LF
#   shuffled   all parts in one file NAME.!1, in a random order
#   mailbox    all parts as messages of one mailbox NAME.!1, in a random order
# Prints the median seconds of each, its ratio to cat, and the job's peak
# resident set (which stays flat: parts that come early wait on disk).
#
#   bench/recover_order_bench.sh [MIB] [RUNS]     (64 MiB, 5 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
mib=${1:-64}
runs=${2:-5}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=OFF -DDOVETRAX_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target job_bench vek >/dev/null
bin="$PWD/build-bench/bin"
work=$(mktemp -d "${TMPDIR:-/tmp}/dovetrax-order-XXXXXX")
trap 'rm -rf "$work"' EXIT

head -c $((mib * 1024 * 1024)) /dev/urandom >"$work/DATA.BIN"
(cd "$work" && "$bin/job_bench" split DATA.BIN 64 >/dev/null)
parts=$(ls "$work" | grep -c '^DATA\.!')
for way in order lf shuffled mailbox; do mkdir "$work/$way"; done
cp "$work"/DATA.!* "$work/order/"
for f in "$work"/DATA.!*; do tr -d '\r' <"$f" >"$work/lf/$(basename "$f")"; done
python3 - "$work" "$parts" <<'PY'
import email.message, mailbox, random, sys
work, parts = sys.argv[1], int(sys.argv[2])
order = random.Random(1).sample(range(1, parts + 1), parts)
with open(f"{work}/shuffled/DATA.!1", "wb") as out:
    for i in order:
        out.write(open(f"{work}/DATA.!{i}", "rb").read())
box = mailbox.mbox(f"{work}/mailbox/box")
for i in order:
    msg = email.message.EmailMessage()
    msg["From"] = "sender@example.org"
    msg["Subject"] = f"DATA.BIN {i} of {parts}"
    msg.set_content(open(f"{work}/DATA.!{i}", "rb").read().decode("ascii"))
    box.add(msg)
box.close()
PY
mv "$work/mailbox/box" "$work/mailbox/DATA.!1"

seconds() { local t0 t1; t0=$(date +%s%N); "$@"; t1=$(date +%s%N); echo $(((t1 - t0) / 1000)); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
printf '%s MiB, %s parts of 64 kB, %s runs each\n' "$mib" "$parts" "$runs"
printf '%-10s %10s %10s %8s %10s\n' way seconds cat ratio peak_kb
for way in order lf shuffled mailbox; do
  dir="$work/$way"
  : >"$work/job.times"
  : >"$work/cat.times"
  for ((r = 0; r < runs; r++)); do
    rm -f "$dir/DATA.BIN" "$dir/DATA.VEK"
    sync
    seconds sh -c "cd '$dir' && '$bin/job_bench' recover 'DATA.!1' > '$work/job.out'" >>"$work/job.times"
    cmp -s "$dir/DATA.BIN" "$work/DATA.BIN" || { echo "$way: the recovered file differs" >&2; exit 1; }
    sync
    seconds sh -c "cat '$dir'/DATA.!* > '$work/cat.out'" >>"$work/cat.times"
  done
  job=$(median <"$work/job.times")
  cat_us=$(median <"$work/cat.times")
  peak=$(awk '/peak_kb/ {print $2}' "$work/job.out")
  awk -v w="$way" -v j="$job" -v c="$cat_us" -v p="$peak" \
    'BEGIN {printf "%-10s %10.3f %10.3f %8.2f %10s\n", w, j / 1e6, c / 1e6, j / c, p}'
done
