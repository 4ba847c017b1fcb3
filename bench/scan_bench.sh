#!/usr/bin/env bash
# The scan and the line copy beside `cat FILE > /dev/null` on the text vek
# makes of M MiB of random data (CR LF lines), in the same run:
# after a warm-up each command runs in turn, the figures are medians of the
# runs and the ratios are taken of the medians. The copy runs twice: to
# /dev/null, like for like with cat, and to a real file beside
# `cat FILE > OUT`, which shows what writing the file itself costs.
#
#   bench/scan_bench.sh [--runs N] [--mib M] [--bin FOLDER]
#
# Without --bin the tools are built (Release) into build-bench/.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=9
mib=64
bin=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --mib) mib="$2"; shift 2 ;;
    --bin) bin="$2"; shift 2 ;;
    *) echo "usage: bench/scan_bench.sh [--runs N] [--mib M] [--bin FOLDER]" >&2; exit 2 ;;
  esac
done

if [[ -z "$bin" ]]; then
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=OFF -DDOVETRAX_BENCH=ON >/dev/null
  cmake --build build-bench --target scan_bench vek -j"$(nproc)" >/dev/null
  bin=build-bench/bin
fi
tool="$(cd "$bin" && pwd)/scan_bench"
vek="$(cd "$bin" && pwd)/vek"

work="$(mktemp -d "${TMPDIR:-/tmp}/dovetrax-scan-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
file="$work/DATA.VEK"
head -c $((mib * 1024 * 1024)) /dev/urandom >"$work/DATA.BIN"
(cd "$work" && "$vek" DATA.BIN >/dev/null)
rm "$work/DATA.BIN"
bytes=$(stat -c %s "$file")

# Wall time of one command in microseconds.
time_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
out="$work/COPY.OUT"
cat_file() { cat "$file" >/dev/null; }
cat_to_file() { cat "$file" >"$out"; }
scan_file() { "$tool" scan "$file"; }
copy_to_null() { "$tool" copy "$file" /dev/null; }
copy_to_file() { "$tool" copy "$file" "$out"; }
commands=(cat_file scan_file copy_to_null cat_to_file copy_to_file)
labels=("cat FILE > /dev/null" "scan" "line copy to /dev/null" "cat FILE > OUT" "line copy to OUT")

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The copy must give back the file it read, line for line.
copy_to_file >/dev/null
cmp -s "$file" "$out" || { echo "the line copy differs from its input" >&2; exit 1; }

for c in "${commands[@]}"; do rm -f "$out"; "$c" >/dev/null; done  # warm-up: the file is in the page cache
declare -A times
for ((i = 0; i < runs; ++i)); do
  for c in "${commands[@]}"; do
    rm -f "$out"  # the writers start afresh, outside the timing
    times[$c]+="$(time_us "$c") "
  done
done

declare -A medians
for c in "${commands[@]}"; do medians[$c]=$(printf '%s\n' ${times[$c]} | median); done
report() {  # label, median, reference median, reference name
  awk -v label="$1" -v us="$2" -v ref="$3" -v name="$4" -v b="$bytes" \
    'BEGIN { printf "%-24s %8.2f ms %8.1f MB/s   %5.2fx %s\n", label, us / 1000, b / us, us / ref, name }'
}
echo "$((bytes / 1048576)) MiB of vek text, $runs runs each in turn, medians of whole processes:"
null_ref=${medians[cat_file]}
for k in "${!commands[@]}"; do
  c=${commands[$k]}
  report "${labels[$k]}" "${medians[$c]}" "$null_ref" "of cat > /dev/null"
done
report "line copy to OUT" "${medians[copy_to_file]}" "${medians[cat_to_file]}" "of cat > OUT"
echo "inside the process (loop only):"
"$tool" scan "$file" | tail -1
"$tool" copy "$file" /dev/null | tail -1
