#!/usr/bin/env bash
# Builds the benchmark tools (Release) and runs bench/collect_bench.py: the
# mail filter fed a set part by part beside one recover of the same parts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOVETRAX_TESTS=OFF -DDOVETRAX_BENCH=ON >/dev/null
cmake --build build-bench -j8 >/dev/null
exec python3 bench/collect_bench.py --bin build-bench/bin "$@"
