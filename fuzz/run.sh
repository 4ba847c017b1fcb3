#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#
#   fuzz/run.sh [SECONDS] [TARGET ...]
#
# SECONDS per target, 60 when not given; the targets are part_reader,
# line_mender, message_reader, parity_reader, vek_decoder, key_decoder and
# whole_number
# (all when none is named). The kept inputs of fuzz/regressions/TARGET/
# seed each run; what the fuzzer finds goes to a scratch corpus in the
# build folder, and crash inputs to BUILD/fuzz-artifacts/TARGET/. The
# build folder is build-fuzz beside fuzz/, or DOVETRAX_FUZZ_BUILD. Exits non-zero when a target failed.
set -euo pipefail

seconds="${1:-60}"
if [[ $# -gt 0 ]]; then shift; fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh [SECONDS] [TARGET ...]" >&2
  exit 2
fi
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then targets=(part_reader line_mender message_reader parity_reader vek_decoder key_decoder whole_number); fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DOVETRAX_FUZZ_BUILD:-$root/build-fuzz}"
"$root/scripts/deps.sh" --fuzz

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DDOVETRAX_FUZZ=ON -DDOVETRAX_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
programs=()
for target in "${targets[@]}"; do programs+=("${target}_fuzzer"); done
cmake --build "$build" --target "${programs[@]}" -j "$(nproc)"

# How long an input may grow: long enough for lines of several blocks in a
# part file, short enough to keep the decoder fast.
max_len_for() {
  case "$1" in
    part_reader | parity_reader) echo 160000 ;;
    message_reader) echo 65536 ;;
    line_mender) echo 4096 ;;
    vek_decoder) echo 65536 ;;
    *) echo 256 ;;
  esac
}

failed=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  options=(-max_total_time="$seconds" -max_len="$(max_len_for "$target")" -timeout=20
           -artifact_prefix="$artifacts/" -print_final_stats=1)
  dictionary="$root/fuzz/$target.dict"
  if [[ -f "$dictionary" ]]; then options+=(-dict="$dictionary"); fi
  echo "== $target: $seconds s"
  if ! "$build/bin/${target}_fuzzer" "${options[@]}" "$corpus" "$root/fuzz/regressions/$target"; then
    failed+=("$target")
    echo "== $target FAILED; the input is in $artifacts/" >&2
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "failed: ${failed[*]} (keep each crash input under fuzz/regressions/TARGET/)" >&2
  exit 1
fi
echo "all targets ran $seconds s without a failure"
