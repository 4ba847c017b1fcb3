#!/usr/bin/env bash
# Times vek against base64 on one random file, side by side in one run:
# vek FILE (encode) against base64 FILE > OUT, and vek FILE.VEK (decode)
# against base64 -d. Every command writes a fresh file in the same scratch
# directory (the old output is removed before the clock starts). Prints the
# median of several runs, MB/s of the original data, and the ratios.
#
#   bench/vek_bench.sh [path/to/vek] [megabytes] [runs]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
vek="${1:-$here/build/bin/vek}"
megabytes="${2:-64}"
runs="${3:-7}"
vek="$(cd "$(dirname "$vek")" && pwd)/$(basename "$vek")"
[[ -x "$vek" ]] || { echo "vek not found at $vek (build it, or pass its path)" >&2; exit 1; }
command -v base64 >/dev/null || { echo "base64 is needed" >&2; exit 1; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/vek-bench.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
head -c "$((megabytes * 1024 * 1024))" /dev/urandom > data.bin
mkdir restore

now_ns() { date +%s%N; }

# time_ms REMOVE COMMAND...: milliseconds of one run, REMOVE deleted first.
time_ms() {
  local remove="$1"; shift
  rm -f "$remove"
  local start end
  start=$(now_ns)
  "$@"
  end=$(now_ns)
  echo $(( (end - start) / 1000 ))
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

b64_encode() { base64 data.bin > data.b64; }
b64_decode() { base64 -d data.b64 > restore/data.b64.out; }
vek_encode() { "$vek" data.bin > /dev/null; }
vek_decode() { (cd restore && "$vek" ../data.VEK > /dev/null); }

# Warm the page cache and check the round trip once before timing.
b64_encode; vek_encode; b64_decode; vek_decode
cmp -s data.bin restore/data.bin || { echo "vek round trip differs" >&2; exit 1; }

declare -A samples
for ((run = 0; run < runs; run++)); do
  samples[b64_enc]+="$(time_ms data.b64 b64_encode) "
  samples[vek_enc]+="$(time_ms data.VEK vek_encode) "
  samples[b64_dec]+="$(time_ms restore/data.b64.out b64_decode) "
  samples[vek_dec]+="$(time_ms restore/data.bin vek_decode) "
done

declare -A med
for key in b64_enc vek_enc b64_dec vek_dec; do
  med[$key]=$(tr ' ' '\n' <<< "${samples[$key]}" | grep . | median)
done

rate() { awk -v mb="$megabytes" -v us="$1" 'BEGIN { printf "%8.1f MB/s", mb * 1.048576 / (us / 1e6) }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%7.1f ms", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "data: ${megabytes} MiB of random bytes, ${runs} runs each, medians (MB/s of the data)"
printf "encode  base64     %s %s\n" "$(ms "${med[b64_enc]}")" "$(rate "${med[b64_enc]}")"
printf "encode  vek        %s %s\n" "$(ms "${med[vek_enc]}")" "$(rate "${med[vek_enc]}")"
printf "decode  base64 -d  %s %s\n" "$(ms "${med[b64_dec]}")" "$(rate "${med[b64_dec]}")"
printf "decode  vek        %s %s\n" "$(ms "${med[vek_dec]}")" "$(rate "${med[vek_dec]}")"
echo "encode: vek is $(ratio "${med[b64_enc]}" "${med[vek_enc]}") x as fast as base64"
echo "decode: vek is $(ratio "${med[b64_dec]}" "${med[vek_dec]}") x as fast as base64 -d"
