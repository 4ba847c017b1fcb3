#!/usr/bin/env bash
# The part reader's cost: `dovetrax recover NAME` on the command line,
# timed in one run, each case in turn (A B C A B C ...), with a sync before
# every run:
#   before      the recover job of the program at revision BASE on the set
#               as the split wrote it (parts in order, unchanged)
#   now         the same set through this tree's recover job
#   wrapped     this tree on the same set after a mail client's hard wrap
#               at 66 columns (the name of 34 characters breaks the VEK
#               first line and every trailer)
# Prints the median wall and CPU seconds of each with their spread, and
# the ratios now / before and wrapped / now.
#
#   bench/reader_bench.sh --base REV [--instructions] [MIB] [RUNS]
#                                              (64 MiB, 7 runs)
#
# BASE is built from `git archive` of that revision in a scratch folder.
# With --instructions each case runs once under valgrind's callgrind and
# the instructions the job's own process executes are counted instead (the
# converter it starts is not counted): a figure that the load of a shared
# machine does not move.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" != "--base" || -z "${2:-}" ]]; then
  echo "usage: bench/reader_bench.sh --base REV [--instructions] [MIB] [RUNS]" >&2
  exit 2
fi
base=$2
shift 2
count=0
if [[ "${1:-}" == "--instructions" ]]; then
  count=1
  shift
fi
mib=${1:-64}
runs=${2:-7}
jobs=$(($(nproc) < 8 ? $(nproc) : 8))
work=$(mktemp -d "${TMPDIR:-/tmp}/dovetrax-reader-XXXXXX")
trap 'rm -rf "$work"' EXIT

build() {  # SOURCE BUILD
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=OFF -DDOVETRAX_BENCH=ON >/dev/null
  cmake --build "$2" -j"$jobs" --target dovetrax vek >/dev/null
}
build . build-bench
mkdir "$work/base-source"
git archive "$base" | tar -x -C "$work/base-source"
build "$work/base-source" "$work/base-build"
now="$PWD/build-bench/bin"
before="$work/base-build/bin"

name=tide_and_current_survey_2024_a.bin  # 34 characters
stem=${name%.bin}
head -c $((mib * 1024 * 1024)) /dev/urandom >"$work/$name"
(cd "$work" && "$now/dovetrax" split "$name" -k 64 2>/dev/null)
mkdir "$work/plain" "$work/wrapped"
mv "$work"/"$stem".!* "$work/plain/"
python3 - "$work/plain" "$work/wrapped" <<'PY'
import os, sys, textwrap
src, dst = sys.argv[1], sys.argv[2]
for name in os.listdir(src):
    lines = open(os.path.join(src, name), "rb").read().decode("ascii").split("\r\n")
    out = []
    for line in lines[:-1]:
        out += textwrap.wrap(line, 66, break_long_words=False, break_on_hyphens=False) or [line]
    open(os.path.join(dst, name), "wb").write(("\r\n".join(out) + "\r\n").encode("ascii"))
PY
parts=$(ls "$work/plain" | wc -l)

# Wall and CPU seconds (user + system) of one run, in microseconds.
timed() {  # TIMES COMMAND...
  local out=$1
  shift
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@"
  awk '{printf "%d %d\n", $1 * 1e6, ($2 + $3) * 1e6}' "$work/time" >>"$out"
}
# Median, least and most of column COLUMN, in seconds.
stats() { cut -d' ' -f"$1" | sort -n | awk '{a[NR]=$1} END {printf "%.3f %.3f %.3f\n", a[int((NR+1)/2)] / 1e6, a[1] / 1e6, a[NR] / 1e6}'; }
recover() {  # BIN DIR TIMES
  rm -f "$2/$name" "$2/$stem.VEK"
  sync
  timed "$3" sh -c "cd '$2' && '$1/dovetrax' recover '$stem' 2>/dev/null"
  cmp -s "$2/$name" "$work/$name" || { echo "$2: the recovered file differs" >&2; exit 1; }
}
if ((count)); then
  instructions() {  # BIN DIR
    rm -f "$2/$name" "$2/$stem.VEK"
    (cd "$2" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1/dovetrax" recover "$stem" \
      2>&1 >/dev/null | awk '/Collected/ {print $4}')
  }
  b=$(instructions "$before" "$work/plain")
  n=$(instructions "$now" "$work/plain")
  w=$(instructions "$now" "$work/wrapped")
  printf '%s MiB in %s parts of 64 kB; instructions of the job; before: %s\n' "$mib" "$parts" "$base"
  printf '%-12s %16s\n' before "$b" now "$n" wrapped "$w"
  awk -v b="$b" -v n="$n" -v w="$w" \
    'BEGIN {printf "now / before %.4f   wrapped 66 / now %.4f\n", n / b, w / n}'
  exit 0
fi
cases=(before now wrapped)
for c in "${cases[@]}"; do : >"$work/$c.times"; done
for ((r = 0; r < runs; r++)); do
  recover "$before" "$work/plain" "$work/before.times"
  recover "$now" "$work/plain" "$work/now.times"
  recover "$now" "$work/wrapped" "$work/wrapped.times"
done
printf '%s MiB in %s parts of 64 kB, %s runs each; before: %s\n' "$mib" "$parts" "$runs" "$base"
printf '%-12s %8s %17s %8s %17s\n' case wall "min - max" cpu "min - max"
declare -A wall cpu
for c in "${cases[@]}"; do
  read -r w w_lo w_hi < <(stats 1 <"$work/$c.times")
  read -r u u_lo u_hi < <(stats 2 <"$work/$c.times")
  wall[$c]=$w
  cpu[$c]=$u
  printf '%-12s %8.3f %8.3f - %6.3f %8.3f %8.3f - %6.3f\n' "$c" "$w" "$w_lo" "$w_hi" "$u" "$u_lo" "$u_hi"
done
awk -v b="${wall[before]}" -v n="${wall[now]}" -v w="${wall[wrapped]}" -v bc="${cpu[before]}" -v nc="${cpu[now]}" \
  -v wc="${cpu[wrapped]}" 'BEGIN {
    printf "now / before      wall %.3f  cpu %.3f\n", n / b, nc / bc
    printf "wrapped 66 / now  wall %.3f  cpu %.3f\n", w / n, wc / nc
  }'
